// Defect criteria computed cell by cell when the field loader asks for final result types 7
// (combined defect), 42 (soldering) and 44 (leak): the action interface and the
// combined-defect action. Their argument records belong to the result project
// (view/results/postrecords.h).
//
// Grid arrays are the padded [i][j][k] arrays of view/results/gridarrays.h, floats here; the
// gating field is flat, i + nx * (j + ny * k), as the result project keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/results/gridarrays.h"
#include "view/results/postrecords.h" // the argument records

class IProcessAction {
public:
    virtual ~IProcessAction() = default;
    virtual void SetGridSize(int32_t nx, int32_t ny, int32_t nz) {
        m_nx = nx;
        m_ny = ny;
        m_nz = nz;
    }
    virtual void Prepare(void* data) = 0;
    virtual bool AddInput(GridArray input) = 0;
    virtual bool Run(GridArray fill, GridArray value, const IProcessArgs& args) {
        (void)fill, (void)value, (void)args;
        return false;
    }
    virtual bool RunOnField(GridArray value, const IProcessArgs& args) {
        (void)value, (void)args;
        return false;
    }
    virtual void SetThreshold(float threshold) { m_threshold = threshold; }
    virtual void SetGateData(const float* gate) { m_gate = gate; }

protected:
    int32_t m_nx = 0, m_ny = 0, m_nz = 0;
    float m_threshold = 0.5f;
    const float* m_gate = nullptr;
};

// P = (A^a * B^b * C^c)^d * K on every cell whose gate value reaches the threshold, -1
// elsewhere; a zero C gives 0. Absent inputs count as 1.
class CProcessActionCombinedDefect : public IProcessAction {
public:
    void Prepare(void*) override {}
    // Appends while fewer than three inputs are held; false (nothing changed) otherwise.
    bool AddInput(GridArray input) override;
    // False for another record type, or without a gate or output.
    bool RunOnField(GridArray value, const IProcessArgs& args) override;
    int32_t InputCount() const { return m_inputCount; }

private:
    GridArray m_inputs[3] = {nullptr, nullptr, nullptr};
    int32_t m_inputCount = 0;
};

// The description shown with result types 7 and 8; empty for every other type.
// `qspCriterion` and `defectPotential` are the project's probabilistic settings.
std::string DescribeDefectParameters(int type, const CombinedDefectArgs& args, int32_t qspCriterion,
                                     float defectPotential);
