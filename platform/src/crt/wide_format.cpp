// The handheld C library's wide formatting: swprintf and vswprintf (no count: the handheld's
// form; with a count: the C standard's, for C++), _snwprintf and _vsnwprintf. %s and %c take
// wide text, %S, %hs, %C and %hc the ANSI code page's, %ls and %ws wide; %ld is 32 bits as the
// handheld's long, %lld and %I64d 64. %n writes nothing: a format is never a way to write into
// the program's memory. Numbers are laid out by the host's C library with the same flags.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "crt/wide_crt.h"

namespace {

// Where the characters go: at most `room` of them are stored; all are counted.
class Sink {
  public:
    Sink(char16_t* out, size_t room) : out_(out), room_(room) {}
    void put(char16_t c) {
        if (out_ != nullptr && count_ < room_) {
            out_[count_] = c;
        }
        ++count_;
    }
    void putNarrow(const char* s) {
        for (; *s != 0; ++s) {
            put(static_cast<unsigned char>(*s));
        }
    }
    void pad(size_t n, char16_t c) {
        for (size_t i = 0; i < n; ++i) {
            put(c);
        }
    }
    size_t count() const { return count_; }

  private:
    char16_t* out_;
    size_t room_;
    size_t count_ = 0;
};

enum class Size { Normal, Half, Char, Long, LongLong, Pointer, LongDouble, Wide };

struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    Size size = Size::Normal;
    char16_t conversion = 0;
    bool leftAligned() const { return flags.find('-') != std::string::npos; }
};

// Reads flags, width, precision and size after the '%'; the conversion letter last.
const char16_t* readDirective(const char16_t* f, va_list* args, Directive& directive) {
    for (; *f == '-' || *f == '+' || *f == ' ' || *f == '#' || *f == '0'; ++f) {
        directive.flags.push_back(static_cast<char>(*f));
    }
    if (*f == '*') {
        directive.width = va_arg(*args, int);
        if (directive.width < 0) {
            directive.flags.push_back('-');
            directive.width = -directive.width;
        }
        ++f;
    } else if (*f >= '0' && *f <= '9') {
        directive.width = 0;
        for (; *f >= '0' && *f <= '9'; ++f) {
            directive.width = directive.width * 10 + (*f - '0');
        }
    }
    if (*f == '.') {
        ++f;
        directive.precision = 0;
        if (*f == '*') {
            directive.precision = va_arg(*args, int);
            ++f;
        } else {
            for (; *f >= '0' && *f <= '9'; ++f) {
                directive.precision = directive.precision * 10 + (*f - '0');
            }
        }
    }
    if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
        directive.size = Size::LongLong;
        f += 3;
    } else if (f[0] == 'I' && f[1] == '3' && f[2] == '2') {
        directive.size = Size::Normal;
        f += 3;
    } else if (f[0] == 'l' && f[1] == 'l') {
        directive.size = Size::LongLong;
        f += 2;
    } else if (f[0] == 'h' && f[1] == 'h') {
        directive.size = Size::Char;
        f += 2;
    } else if (*f == 'h') {
        directive.size = Size::Half;
        ++f;
    } else if (*f == 'l') {
        directive.size = Size::Long;
        ++f;
    } else if (*f == 'w') {
        directive.size = Size::Wide;
        ++f;
    } else if (*f == 'q') {
        directive.size = Size::LongLong;
        ++f;
    } else if (*f == 'L') {
        directive.size = Size::LongDouble;
        ++f;
    } else if (*f == 'I' || *f == 'z' || *f == 't' || *f == 'j') {
        directive.size = Size::Pointer;
        ++f;
    }
    directive.conversion = *f;
    return f;
}

// The host library's layout of one number, in the given conversion.
template <typename T>
void putNumber(Sink& sink, const Directive& directive, char conversion, T value) {
    std::string format = "%" + directive.flags;
    if (directive.width >= 0) {
        format += std::to_string(directive.width);
    }
    if (directive.precision >= 0) {
        format += "." + std::to_string(directive.precision);
    }
    if constexpr (std::is_same_v<T, long double>) {
        format += "L";
    } else if constexpr (std::is_integral_v<T>) {
        format += "ll";
    }
    format += conversion;
    int n = std::snprintf(nullptr, 0, format.c_str(), value);
    if (n < 0) {
        return;
    }
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(static_cast<size_t>(n));
    sink.putNarrow(text.c_str());
}

void putInteger(Sink& sink, const Directive& directive, va_list* args) {
    const char conversion = static_cast<char>(directive.conversion);
    const bool isSigned = conversion == 'd' || conversion == 'i';
    if (directive.size == Size::LongLong || directive.size == Size::Pointer) {
        unsigned long long bits = va_arg(*args, unsigned long long);
        if (isSigned) {
            putNumber(sink, directive, conversion, static_cast<long long>(bits));
        } else {
            putNumber(sink, directive, conversion, bits);
        }
        return;
    }
    // int, short, char and the handheld's 32-bit long all arrive as an int.
    unsigned int bits = va_arg(*args, unsigned int);
    if (directive.size == Size::Half) {
        bits &= 0xFFFF;
    } else if (directive.size == Size::Char) {
        bits &= 0xFF;
    }
    if (isSigned) {
        long long value = directive.size == Size::Half   ? static_cast<int16_t>(bits)
                          : directive.size == Size::Char ? static_cast<int8_t>(bits)
                                                         : static_cast<int32_t>(bits);
        putNumber(sink, directive, conversion, value);
    } else {
        putNumber(sink, directive, conversion, static_cast<unsigned long long>(bits));
    }
}

// Text padded to the width; the precision is the most characters shown.
void putText(Sink& sink, const Directive& directive, const char16_t* wide, const char* narrow) {
    if (wide == nullptr && narrow == nullptr) {
        narrow = "(null)";
    }
    size_t length = 0;
    size_t limit = directive.precision >= 0 ? static_cast<size_t>(directive.precision) : SIZE_MAX;
    while (length < limit && (wide != nullptr ? wide[length] != 0 : narrow[length] != 0)) {
        ++length;
    }
    size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
    size_t padding = width > length ? width - length : 0;
    char16_t fill =
        directive.flags.find('0') != std::string::npos && !directive.leftAligned() ? '0' : ' ';
    if (!directive.leftAligned()) {
        sink.pad(padding, fill);
    }
    for (size_t i = 0; i < length; ++i) {
        sink.put(wide != nullptr ? wide[i]
                                 : pocket::crt::ansiToWide(static_cast<unsigned char>(narrow[i])));
    }
    if (directive.leftAligned()) {
        sink.pad(padding, ' ');
    }
}

void format(Sink& sink, const char16_t* f, va_list* args) {
    for (; *f != 0; ++f) {
        if (*f != '%') {
            sink.put(*f);
            continue;
        }
        Directive directive;
        f = readDirective(f + 1, args, directive);
        const bool narrowText = directive.size == Size::Half || directive.size == Size::Char;
        const bool wideText = directive.size == Size::Long || directive.size == Size::Wide;
        switch (directive.conversion) {
        case 0:
            return;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            putInteger(sink, directive, args);
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (directive.size == Size::LongDouble) {
                putNumber(sink, directive, static_cast<char>(directive.conversion),
                          va_arg(*args, long double));
            } else {
                putNumber(sink, directive, static_cast<char>(directive.conversion),
                          va_arg(*args, double));
            }
            break;
        case 'c':
        case 'C': {
            auto c = static_cast<char16_t>(va_arg(*args, int));
            bool narrow = directive.conversion == 'C' ? !wideText : narrowText;
            char16_t one[2] = {narrow ? pocket::crt::ansiToWide(static_cast<unsigned char>(c)) : c,
                               0};
            Directive single = directive;
            single.precision = -1;
            if (one[0] == 0) {
                sink.pad(directive.width > 1 && !directive.leftAligned() ? directive.width - 1 : 0,
                         ' ');
                sink.put(0);
                sink.pad(directive.width > 1 && directive.leftAligned() ? directive.width - 1 : 0,
                         ' ');
            } else {
                putText(sink, single, one, nullptr);
            }
            break;
        }
        case 's':
        case 'S': {
            bool narrow = directive.conversion == 'S' ? !wideText : narrowText;
            if (narrow) {
                putText(sink, directive, nullptr, va_arg(*args, const char*));
            } else {
                const char16_t* text = va_arg(*args, const char16_t*);
                putText(sink, directive, text, text == nullptr ? "(null)" : nullptr);
            }
            break;
        }
        case 'p': {
            auto value = reinterpret_cast<uintptr_t>(va_arg(*args, void*));
            char text[32];
            std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
            Directive plain;
            plain.width = directive.width;
            plain.flags = directive.leftAligned() ? "-" : "";
            std::u16string wide(text, text + std::strlen(text));
            putText(sink, plain, wide.c_str(), nullptr);
            break;
        }
        case 'n':
            (void)va_arg(*args, void*);
            break;
        default:
            sink.put(directive.conversion);
            break;
        }
    }
}

size_t formatInto(char16_t* out, size_t room, const char16_t* f, va_list args) {
    va_list copy;
    va_copy(copy, args);
    Sink sink(out, room);
    format(sink, f, &copy);
    va_end(copy);
    return sink.count();
}

} // namespace

extern "C" {

// The handheld's form: no count, the buffer is the caller's to size.
int pocket_vswprintf(char16_t* out, const char16_t* format, va_list args) {
    if (out == nullptr || format == nullptr) {
        return -1;
    }
    size_t n = formatInto(out, SIZE_MAX, format, args);
    out[n] = 0;
    return static_cast<int>(n);
}

int pocket_swprintf(char16_t* out, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = pocket_vswprintf(out, format, args);
    va_end(args);
    return n;
}

// The C standard's form: at most count - 1 characters and the zero; -1 when they did not fit.
int pocket_vswprintf_n(char16_t* out, size_t count, const char16_t* format, va_list args) {
    if (out == nullptr || format == nullptr || count == 0) {
        return -1;
    }
    size_t n = formatInto(out, count - 1, format, args);
    out[n < count ? n : count - 1] = 0;
    return n < count ? static_cast<int>(n) : -1;
}

int pocket_swprintf_n(char16_t* out, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = pocket_vswprintf_n(out, count, format, args);
    va_end(args);
    return n;
}

// At most count characters; the zero only when there is room for it; -1 when the text was cut.
int pocket__vsnwprintf(char16_t* out, size_t count, const char16_t* format, va_list args) {
    if (format == nullptr || (out == nullptr && count != 0)) {
        return -1;
    }
    size_t n = formatInto(out, count, format, args);
    if (n < count) {
        out[n] = 0;
        return static_cast<int>(n);
    }
    return n == count ? static_cast<int>(n) : -1;
}

int pocket__snwprintf(char16_t* out, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = pocket__vsnwprintf(out, count, format, args);
    va_end(args);
    return n;
}

} // extern "C"
