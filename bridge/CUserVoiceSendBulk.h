#pragma once

// Loads a user voice that a host preset carries: the voice is selected for
// the current part and its data stored there, which the editor sends to the
// instrument when it is online. Made with the connection's memory and ended
// with it; GUI thread.

#include <QObject>

#include <cstdint>

class N4VIMemAPI;

class CUserVoiceSendBulk final : public QObject {
    Q_OBJECT

public:
    explicit CUserVoiceSendBulk(N4VIMemAPI* memory);

    // bank: bank index; bytes: the voice data as the editor gave it out.
    // 0, or E_FAIL when the bank is refused, the part does not take the
    // voice or the editor refuses the data.
    std::int32_t load(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length);

    // Whether load would take these bytes for that voice: a bank the editor
    // knows, a program number of a bank, and data that read whole as a
    // voice of the bank's kind with every value in its range. Asked before
    // anything changes, so that damaged data leave the edit, the mode and
    // the selected voice as they are.
    bool accepts(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length) const;

private:
    N4VIMemAPI* const m_memory;
};
