#pragma once

namespace VelnoraCpp {

// Which of the two reporting streams of a data-capture replay pass have ended: the signal stream and
// the sensor stream. No lock: its owner, the data-capture manager, uses it under its own lock.
class EndOfDataCapture {
  public:
    EndOfDataCapture() = default;
    virtual ~EndOfDataCapture() = default;

    void setSignalsEnded() { signalsEnded_ = true; }
    void setSensorsEnded() { sensorsEnded_ = true; }
    // True once both streams have ended.
    bool isComplete() const { return signalsEnded_ && sensorsEnded_; }
    // Back to neither stream ended, for a new pass.
    void reset() {
        signalsEnded_ = false;
        sensorsEnded_ = false;
    }

  private:
    bool signalsEnded_ = false;
    bool sensorsEnded_ = false;
};

}  // namespace VelnoraCpp
