/*
 * Keeps the state in one process-wide atomic, so concurrent reads and writes need no lock; setting
 * it notifies nobody.
 */
#include "platform/ApplicationState.h"

#include <atomic>

namespace Velnora {

namespace {

std::atomic<ApplicationState> stateValue{ApplicationState::Active};

}  // namespace

ApplicationState Application::applicationState() { return stateValue.load(); }

void Application::setApplicationState(ApplicationState state) { stateValue.store(state); }

void Application::reset() { stateValue.store(ApplicationState::Active); }

}  // namespace Velnora
