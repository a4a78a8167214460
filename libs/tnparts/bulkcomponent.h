// The component the loader makes for each record of a bulk data file, and its traits.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "libs/tnparts/bulkpool.h"

// Trait name to value, both UTF-16, ordered by code units. Every value is kept as text.
class CBulkTrait {
public:
    virtual ~CBulkTrait() = default;

    // Map entries do not move when others are added, so the pointers from find and the references
    // from getTraitName stay valid while the entry exists.
    std::map<std::u16string, std::u16string> values;
};

class CBulkComponentBase final : public IBulkComponent {
public:
    // Positions are absolute offsets in the component's file. ReadBulkRecord refuses data sizes
    // above INT32_MAX, so the sizes it accepts fit the 32-bit field here.
    struct Place {
        int64_t traitPosition = 0;
        int32_t traitLength = 0;
        int64_t dataPosition = 0;
        int32_t dataSize = 0;
    };

    CBulkComponentBase(int index, std::u16string name, std::u16string filePath, const XGUID& guid,
                       const Place& place);
    ~CBulkComponentBase() override;
    // m_traits is deleted in the destructor, so a member-by-member copy would delete the same
    // object twice.
    CBulkComponentBase(const CBulkComponentBase&) = delete;
    CBulkComponentBase& operator=(const CBulkComponentBase&) = delete;

    const std::u16string& getFilePath() const override { return m_filePath; }
    int getIndex() const override { return m_index; }
    const std::u16string& getName() const override { return m_name; }
    int64_t getTraitPosition() const override { return m_place.traitPosition; }
    int32_t getTraitLength() const override { return m_place.traitLength; }
    int64_t getDataPosition() const override { return m_place.dataPosition; }
    int32_t getDataSize() const override { return m_place.dataSize; }
    // Moves the position of the caller's file and leaves it there, so a caller reading records in
    // sequence must seek back itself.
    bool readData(void* buffer, std::size_t capacity, std::FILE* file) override;
    bool readData(void* buffer, std::size_t capacity) override;
    const XGUID& getGuid() const override { return m_guid; }

    bool getTrait(const std::u16string& name, char16_t* text) const override;
    bool getTrait(const std::u16string& name, int& value) const override;
    bool getTrait(const std::u16string& name, float& value) const override;
    bool getTrait(const std::u16string& name, double& value) const override;
    bool getTrait(const std::u16string& name, bool& value) const override;
    bool setTrait(const std::u16string& name, const char16_t* text) override;
    bool setTrait(const std::u16string& name, int value) override;
    bool setTrait(const std::u16string& name, float value) override;
    bool setTrait(const std::u16string& name, double value) override;
    bool setTrait(const std::u16string& name, bool value) override;
    bool addTrait(const std::u16string& name, const char16_t* text) override;
    bool addTrait(const std::u16string& name, int value) override;
    bool addTrait(const std::u16string& name, float value) override;
    bool addTrait(const std::u16string& name, double value) override;
    bool addTrait(const std::u16string& name, bool value) override;
    int getTraitCount() const override;
    const std::u16string& getTraitName(int index) const override;

    // This is the live map and not a copy: later setTrait and addTrait calls show through the
    // reference, which ends with the component.
    const std::map<std::u16string, std::u16string>& traits() const { return m_traits->values; }
    // After the pool rewrote the component's own file: where the record lies now.
    void relocate(const Place& place) { m_place = place; }

private:
    bool setText(const std::u16string& name, std::u16string text);
    bool addText(const std::u16string& name, std::u16string text);
    const std::u16string* find(const std::u16string& name) const;

    int m_index;
    std::u16string m_name;
    // When empty, both readData overloads return false, even if the caller passes an open file.
    std::u16string m_filePath;
    // readData seeks to this place without checking what lies there, so it must be updated through
    // relocate whenever the record moves.
    Place m_place;
    XGUID m_guid;
    // Owned, made in the constructor and never replaced, which is why the methods use it without a
    // null check.
    CBulkTrait* m_traits;
};
