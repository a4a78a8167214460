#include "view/analysis/criteria/processaction.h"

#include <cmath>
#include <cstdio>

#include "view/results/resulttypes.h"

bool CProcessActionCombinedDefect::AddInput(GridArray input) {
    if (m_inputCount >= 3) return false;
    m_inputs[m_inputCount++] = input;
    return true;
}

bool CProcessActionCombinedDefect::RunOnField(GridArray out, const IProcessArgs& args) {
    const auto* p = dynamic_cast<const CombinedDefectArgs*>(&args);
    if (p == nullptr || out == nullptr || m_gate == nullptr) return false;
    const GridArray A = m_inputs[0], B = m_inputs[1], C = m_inputs[2];
    const float ea = p->expA, eb = p->expB, ec = p->expC, ed = p->expD, K = p->paramK;
    const float t = m_threshold;
    const std::size_t nx = static_cast<std::size_t>(m_nx), ny = static_cast<std::size_t>(m_ny);
    for (int i = 0; i < m_nx; ++i)
        for (int j = 0; j < m_ny; ++j)
            for (int k = 0; k < m_nz; ++k) {
                const float g =
                    m_gate[static_cast<std::size_t>(i) + nx * (static_cast<std::size_t>(j) + ny * k)];
                if (!(g >= t)) {
                    out[i][j][k].f = -1.0f;
                    continue;
                }
                const float a = A != nullptr ? std::pow(A[i][j][k].f, ea) : 1.0f;
                const float b = B != nullptr ? std::pow(B[i][j][k].f, eb) : 1.0f;
                float v;
                if (C != nullptr) {
                    const float c = C[i][j][k].f;
                    v = c == 0.0f ? 0.0f : std::pow(b * a * std::pow(c, ec), ed) * K;
                } else {
                    v = std::pow(b * a, ed) * K;
                }
                out[i][j][k].f = v;
            }
    return true;
}

namespace {
std::string FormatG(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
} // namespace

std::string DescribeDefectParameters(int type, const CombinedDefectArgs& a, int32_t qspCriterion,
                                     float defectPotential) {
    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    if (type == FinalType::kCombinedDefect) {
        std::string s = types.GetFinalResultName(a.resultA) + " + " + types.GetFinalResultName(a.resultB);
        s += a.resultC < 1 ? std::string(" + None") : " + " + types.GetFinalResultName(a.resultC);
        s += FormatG(", a=%g", a.expA) + FormatG(", b=%g", a.expB) + FormatG(", c=%g", a.expC) +
             FormatG(", d=%g", a.expD) + FormatG(", K=%g", a.paramK);
        return s;
    }
    if (type == FinalType::kProbabilisticDefect) {
        const std::string criterion =
            qspCriterion == FinalType::kCombinedDefect
                ? types.GetFinalResultName(FinalType::kCombinedDefect) + "(" + a.name + ")"
                : types.GetFinalResultName(qspCriterion);
        return "Defect Parameter = " + criterion + FormatG(",    Defect potential = %g", defectPotential);
    }
    return {};
}
