// The progress operations that the long geometry operations report through (reading a project's
// meshes, reading STL files, CAD conversion). The pre-processor's progress dialog implements
// it; headless callers may pass none, and every operation then runs the same without reports.
#pragma once

#include <string>

class IShapeProgress {
public:
    virtual ~IShapeProgress() = default;
    virtual void SetMessage(const std::string& text) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStep(int step) = 0;
    virtual void StepIt() = 0;
    virtual void SetPos(long long pos) = 0;
    // Posted at the end of a worker: the dialog then ends with OK (true) or Cancel (false).
    virtual void Finish(bool success) = 0;
};
