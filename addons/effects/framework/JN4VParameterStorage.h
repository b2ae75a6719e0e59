#pragma once

#include "addons/effects/framework/JParameterStorage.h"

#include <array>
#include <cstdint>
#include <vector>

class IMemAPI;
class TMemProxy;

// The parameter storage of an effect editor: binds up to sixteen of its
// parameters to the instrument's parameter memory. It learns their ranges
// from the memory, asks it for their value texts, and maps parameter
// indices to the sixteen binding slots of the effect's block. The memory,
// the proxies and the table texts are borrowed and never deleted.
// GUI thread.
class JN4VParameterStorage : public JParameterStorageBase {
public:
    static constexpr std::int32_t kSlotCount = 16;
    // Tables longer than this without their terminator are cut here.
    static constexpr std::size_t kMaxTableEntries = 1024;

    JN4VParameterStorage();
    ~JN4VParameterStorage() override;

    // The memory's text for a bound parameter; the base behaviour otherwise.
    void getDisplayTextForPlain(std::int32_t index, float plain, char* text, std::int32_t length) const override;

    virtual void setMemory(IMemAPI* memory);
    virtual void setBindingTable(const JBindingPair* table);
    virtual void setBitmapTable(const JBitmapEntry* table);
    // Slots outside 0..15 are ignored.
    virtual void setBinding(std::int32_t slot, TMemProxy* proxy);
    // Takes the instrument's integer range for the slot's parameter; true
    // when minimum, maximum or step changed.
    virtual bool updateRangeFromMemory(std::int32_t slot);
    // -2 when no pair names the slot.
    virtual std::int32_t getParameterForSlot(std::int32_t slot) const;
    // -1 when no pair names the parameter.
    virtual std::int32_t getSlotForParameter(std::int32_t index) const;
    // Null when the table does not list the identifier.
    virtual const char* getBitmapPath(std::int32_t identifier) const;
    virtual TMemProxy* getBindingForParameter(std::int32_t index) const;
    // Null unless 0 <= slot <= 15.
    virtual TMemProxy* getBinding(std::int32_t slot) const;

    IMemAPI* memory() const { return m_memory; }

private:
    IMemAPI* m_memory = nullptr;
    std::vector<JBindingPair> m_bindings;
    std::vector<JBitmapEntry> m_bitmaps;
    std::array<TMemProxy*, kSlotCount> m_proxies{};
};
