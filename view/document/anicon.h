// Animation controllers: a position in the animation turned into a change of the shown
// result. The document holds one while a result is shown: a CContCon for a final result (it
// moves the document's critical value in equal steps through the legend range, with the
// sequence events following) and a CDiscCon for a progress result (it steps the document
// through the progress frames). Playback, the slider and the value and percent fields drive
// the display only through these, and every answer is computed from the document and the
// project at the moment of the call.
//
//   | operation      | CContCon                                   | CDiscCon                          |
//   | GetCount       | continuous steps + 1 (final results)       | progress frames                   |
//   | GetCurrent     | trunc((v - min)(n - 1)/(max - min) + 0.1)  | the frame index                   |
//   | SetCurrent(i)  | i held to 0..n-1, the value of that step   | loads frame i                     |
//   | SetValue(v)    | v held to the range, becomes the value     | the first frame later than v      |
//   | SetPercent(p)  | min + (max - min) p / 100                  | frame trunc((n - 1) p / 100 + 0.5)|
// A zero range (minimum equal to maximum) has step 0 and 0 %.
#pragma once

#include <cstdint>

namespace tn::view {

// What a controller reads and drives of its document (the result document implements it).
class IAnimationTarget {
public:
    virtual ~IAnimationTarget() = default;
    // The shown result's kind (0 final, 1 progress, -1 none), type and progress frame.
    virtual int AnimationKind() const = 0;
    virtual int AnimationFrame() const = 0;
    // The current value (the critical value) and the legend range it moves in.
    virtual float AnimationValue() const = 0;
    virtual void AnimationRange(float& minimum, float& maximum) const = 0;
    // Makes `value` current and rebuilds what shows it (the events replayed, or the display
    // arrays), busy meanwhile.
    virtual void ShowAnimationValue(float value) = 0;
    // Loads progress frame `frame` of the shown type, busy meanwhile; 0 when it failed.
    virtual int ShowAnimationFrame(int frame) = 0;
    virtual void UpdateAllViews(uint32_t hint) = 0;
    virtual void NotifyMainFrame(int code) = 0;
};

class CAniCon {
public:
    explicit CAniCon(IAnimationTarget* doc) : m_pDoc(doc) {}
    virtual ~CAniCon() = default;
    CAniCon(const CAniCon&) = delete;
    CAniCon& operator=(const CAniCon&) = delete;

    // Step to the first, next, previous or last position. Next returns 0 at the end (playback
    // stops or loops); the others return 1 when already there.
    int First();
    int Next();
    int Prev();
    int Last();

    virtual int Init() { return 1; }
    virtual int GetCount() const = 0;
    virtual int GetCurrent() const = 0;
    virtual int SetCurrent(int index) = 0;
    virtual int SetValue(float value) = 0;
    virtual float GetValue() const = 0;
    virtual int SetPercent(float percent) = 0;
    virtual float GetPercent() const = 0;

protected:
    IAnimationTarget* m_pDoc;
};

class CContCon : public CAniCon {
public:
    using CAniCon::CAniCon;
    int GetCount() const override;
    int GetCurrent() const override;
    int SetCurrent(int index) override;
    int SetValue(float value) override;
    float GetValue() const override;
    int SetPercent(float percent) override;
    float GetPercent() const override;
};

class CDiscCon : public CAniCon {
public:
    using CAniCon::CAniCon;
    int GetCount() const override;
    int GetCurrent() const override;
    int SetCurrent(int index) override;
    int SetValue(float value) override;
    float GetValue() const override;
    int SetPercent(float percent) override;
    float GetPercent() const override;
};

} // namespace tn::view
