// ShortString: a length byte followed by up to N characters of the PC
// character set. Every text, file name and message of the programs is one.
// Storing into a ShortString cuts at its capacity; that is the only place
// where texts are cut. Positions are 1-based, as in the texts that describe
// the algorithms.
#pragma once

#include <cstdint>
#include <cstring>

template <int N>
struct ShortString {
    static_assert(N >= 1 && N <= 255, "capacity 1..255");
    static constexpr int kCapacity = N;

    uint8_t length = 0;
    uint8_t chars[N] = {};

    constexpr ShortString() = default;
    ShortString(const char* text) { Assign(text); }  // NOLINT: texts convert implicitly
    // A string of capacity M never gives more than M characters, whatever
    // its length byte says.
    template <int M>
    ShortString(const ShortString<M>& other) { Assign(other.Data(), other.Length() > M ? M : other.Length()); }

    template <int M>
    ShortString& operator=(const ShortString<M>& other) {
        Assign(other.Data(), other.Length() > M ? M : other.Length());
        return *this;
    }
    ShortString& operator=(const char* text) {
        Assign(text);
        return *this;
    }

    void Assign(const char* text) { Assign(reinterpret_cast<const uint8_t*>(text), int(std::strlen(text))); }
    void Assign(const char* data, int count) { Assign(reinterpret_cast<const uint8_t*>(data), count); }
    void Assign(const uint8_t* data, int count) {
        if (count < 0) count = 0;
        if (count > N) count = N;
        // `data` may point into this string itself.
        std::memmove(chars, data, size_t(count));
        length = uint8_t(count);
    }

    int Length() const { return length; }
    bool Empty() const { return length == 0; }
    const uint8_t* Data() const { return chars; }
    uint8_t* Data() { return chars; }
    const char* CharData() const { return reinterpret_cast<const char*>(chars); }

    // Character at 1-based position `pos` (1..Length()).
    uint8_t At(int pos) const { return chars[pos - 1]; }
    void SetAt(int pos, uint8_t c) { chars[pos - 1] = c; }

    void Clear() { length = 0; }
    void SetLength(int count) { length = uint8_t(count < 0 ? 0 : (count > N ? N : count)); }

    ShortString& Append(const uint8_t* data, int count) {
        int room = N - length;
        if (count > room) count = room;
        if (count > 0) {
            std::memmove(chars + length, data, size_t(count));
            length = uint8_t(length + count);
        }
        return *this;
    }
    ShortString& Append(const char* text) {
        return Append(reinterpret_cast<const uint8_t*>(text), int(std::strlen(text)));
    }
    template <int M>
    ShortString& Append(const ShortString<M>& other) { return Append(other.Data(), other.Length()); }
    ShortString& Append(uint8_t c) { return Append(&c, 1); }
    ShortString& AppendChar(char c) { return Append(uint8_t(c)); }

    // NUL-terminated copy for calls that take C strings (DOS paths).
    void ToCString(char* out, int capacity) const {
        int n = length < capacity - 1 ? length : capacity - 1;
        std::memcpy(out, chars, size_t(n));
        out[n] = 0;
    }

    template <int M>
    bool operator==(const ShortString<M>& other) const {
        return length == other.length && std::memcmp(chars, other.chars, length) == 0;
    }
    bool operator==(const char* text) const {
        size_t n = std::strlen(text);
        return n == length && std::memcmp(chars, text, n) == 0;
    }
};

using String255 = ShortString<255>;

// Concatenation into a 255-character working string.
template <int A, int B>
String255 operator+(const ShortString<A>& a, const ShortString<B>& b) {
    String255 r(a);
    r.Append(b);
    return r;
}
template <int A>
String255 operator+(const ShortString<A>& a, const char* b) {
    String255 r(a);
    r.Append(b);
    return r;
}
template <int B>
String255 operator+(const char* a, const ShortString<B>& b) {
    String255 r(a);
    r.Append(b);
    return r;
}

static_assert(sizeof(ShortString<10>) == 11, "ShortString must be a packed length byte plus characters");
