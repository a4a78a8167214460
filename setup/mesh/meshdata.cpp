/*
 * Derives the mould box from the model box and copies it to the applied box. The order in
 * setModelBox matters, because the copy reads the fresh mould box; with fixedBox set, both keep
 * their values.
 */
#include "setup/mesh/meshdata.h"

void CMeshData::setModelBox(const Float3& min, const Float3& max) {
    modelMin = min;
    modelMax = max;
    if (fixedBox != 0) return;
    computeMoldBox();
    computeAppliedMoldBox();
}

bool CMeshData::hasModel() const {
    // A flat model, with min equal to max on an axis, still counts.
    return modelMin.x <= modelMax.x && modelMin.y <= modelMax.y && modelMin.z <= modelMax.z;
}

void CMeshData::computeMoldBox() {
    if (!hasModel()) { // no entities: no mould to build around them
        moldMin = Float3();
        moldMax = Float3();
        return;
    }
    moldMin =
        Float3(modelMin.x - moldThickness[0], modelMin.y - moldThickness[2], modelMin.z - moldThickness[4]);
    moldMax =
        Float3(modelMax.x + moldThickness[1], modelMax.y + moldThickness[3], modelMax.z + moldThickness[5]);
}

void CMeshData::computeAppliedMoldBox() {
    appliedMin = moldMin;
    appliedMax = moldMax;
}
