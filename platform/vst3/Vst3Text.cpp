/*
 * Converts ids between 16 bytes and hex text, and strings between UTF-8 and UTF-16. Malformed
 * input is met in two ways: an id text with any flaw yields nothing, while a broken UTF sequence
 * is replaced by U+FFFD and the conversion goes on. The functions keep no state between calls.
 */
#include "platform/vst3/Vst3Text.h"

#include <cstring>

namespace vst3 {

// id must point to at least 16 readable bytes; null equals no id.
bool uidEqual(const char* id, const Uid& uid)
{
    return id != nullptr && std::memcmp(id, uid.data(), uid.size()) == 0;
}

std::string uidToString(const Uid& uid)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(32);
    for (char c : uid) {
        // char may be signed, and a negative value would index before the table. As unsigned, 0xE8
        // gives digits[14] and digits[8], "E8".
        const auto b = static_cast<unsigned char>(c);
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Uid> uidFromString(std::string_view text)
{
    std::string hex;
    // 32 digits, 4 dashes and 2 braces make 38.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        // Dashes after 8, 4, 4 and 4 digits.
        const std::string_view inner = text.substr(1, 36);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const bool dashPlace = i == 8 || i == 13 || i == 18 || i == 23;
            // Refuses a dash among the digits as well as a digit in a dash's place, so exactly 32
            // characters reach hex and the indexing below stays in range.
            if (dashPlace != (inner[i] == '-'))
                return std::nullopt;
            if (!dashPlace)
                hex.push_back(inner[i]);
        }
    } else if (text.size() == 32) {
        hex = text;
    } else {
        return std::nullopt;
    }
    Uid uid{};
    for (std::size_t i = 0; i < 16; ++i) {
        const int hi = hexValue(hex[2 * i]);
        const int lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // "A1" becomes 10 * 16 + 1 = 161. Bytes keep the order of the text in both forms, with no
        // swapping of GUID fields.
        uid[i] = static_cast<char>(hi * 16 + lo);
    }
    return uid;
}

void copyAscii(char* dst, std::size_t capacity, std::string_view text)
{
    if (dst == nullptr || capacity == 0)
        return;
    const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(dst, text.data(), n);
    // n is at most capacity - 1, so at least one zero is written; clearing the whole rest leaves
    // no stale bytes in the field.
    std::memset(dst + n, 0, capacity - n);
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        }
        // The length is tested first, so the loop never reads past the end. A stray continuation
        // byte has len 0 and fails here.
        bool valid = len != 0 && i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            valid = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Smallest code point for each length, to refuse overlong forms: C0 80 decodes to 0, below
        // 0x80.
        static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.push_back(u'\uFFFD');
            // Skips one byte only, so valid text after the damage survives: E2 82 41 gives U+FFFD,
            // U+FFFD, 'A'.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            out.push_back(static_cast<char16>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16>(cp));
        }
        i += len;
    }
    return out;
}

void copyUtf8ToUtf16(char16* dst, std::size_t capacity, std::string_view utf8)
{
    if (dst == nullptr || capacity == 0)
        return;
    const std::u16string text = utf8ToUtf16(utf8);
    // With capacity 4 and "ab" plus a surrogate pair, n is 3 and would end on the high half, so it
    // drops to 2.
    std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n; // never split a surrogate pair
    std::memcpy(dst, text.data(), n * sizeof(char16));
    for (std::size_t k = n; k < capacity; ++k)
        dst[k] = 0;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone surrogate has no valid UTF-8 form; the replacement takes the three-byte
            // branch below.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::size_t utf16Length(const char16* text, std::size_t capacity)
{
    if (text == nullptr)
        return 0;
    std::size_t n = 0;
    // The bound is tested before the read, so a field without a terminator gives capacity.
    while (n < capacity && text[n] != 0)
        ++n;
    return n;
}

} // namespace vst3
