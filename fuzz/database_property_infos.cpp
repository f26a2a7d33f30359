// The host's store hands the database manager one JSON text per stored property description. Arbitrary
// bytes are split at NUL bytes into several texts, which a store stand-in hands over as the list and
// one at a time. The list must hold exactly the texts that read, each under its own property id, and must
// be null only when the store holds no text. The sanitizers catch any other fault.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/database/DatabaseManager.h"
#include "engine/swig-bridge/DatabaseCallback.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// At most this many texts per input, so one input stays cheap.
constexpr size_t kMaxTexts = 16;

class TextStore : public VelnoraCpp::DatabaseCallback {
  public:
    explicit TextStore(std::vector<std::string> texts) : texts_(std::move(texts)) {}

    void populatePropertyInfoJsonList(std::vector<std::string>& out) override { out = texts_; }
    std::string getPropertyInfoJson(int32_t) override {
        return texts_.empty() ? std::string() : texts_.front();
    }
    int32_t getPropertyData(int32_t, VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>*) override {
        return -1;
    }
    int32_t getBuildingData(int32_t, VelnoraCpp::BuildingDataType,
                            VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>*) override {
        return -1;
    }

  private:
    std::vector<std::string> texts_;
};

std::vector<std::string> splitAtNul(const uint8_t* data, size_t size) {
    std::vector<std::string> texts;
    if (size == 0) return texts;
    std::string current;
    for (size_t i = 0; i < size && texts.size() < kMaxTexts; ++i) {
        if (data[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (texts.size() < kMaxTexts) texts.push_back(current);
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> texts = splitAtNul(data, size);
    TextStore store(texts);
    VelnoraCpp::DatabaseManager database;
    database.setDatabaseCallback(&store);

    const auto infos = database.getPropertyInfos();
    check((infos == nullptr) == texts.empty());
    if (infos != nullptr) {
        check(infos->size() <= texts.size());
        for (const auto& [propertyId, info] : *infos) {
            check(info != nullptr);
            check(info->getPropertyId() == propertyId);
        }
        // Every text that reads on its own is in the list under its id.
        size_t readable = 0;
        for (const std::string& text : texts) {
            VelnoraCpp::PropertyInfo alone;
            if (!alone.deserialize(text)) continue;
            ++readable;
            check(infos->containsKey(alone.getPropertyId()));
        }
        check(infos->size() <= readable);
    }

    const auto first = database.getPropertyInfo(1);
    if (first != nullptr) check(infos != nullptr && infos->containsKey(first->getPropertyId()));
    return 0;
}
