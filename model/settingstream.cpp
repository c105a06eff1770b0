/*
 * Turns a TSetting record into a tagged binary property stream and back. The stream is a
 * signature, a class name, an empty object name, then one name and tagged value per property,
 * closed by two End bytes. PropertyWriter, applied with std::visit to each entry of
 * kSettingProperties, writes each value in its most compact kind. StreamReader makes one forward
 * pass over the bytes, stores each accepted value in the target record and collects problems with
 * byte offsets, stopping on unrecoverable data by throwing StopReading. loadSettingStream adds
 * range clamping and fills unread values from the defaults.
 */
#include "model/settingstream.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <variant>

#include "model/cp932.h"
#include "model/syspath.h"

namespace bq {

namespace {

// The stream begins with these four bytes, then a length-prefixed class name and object name; run
// checks only the signature and reads both names without comparing them.
constexpr std::string_view kSignature = "TPF0";
constexpr std::string_view kClassName = "TSetting";
// Appended to a list property's name in the stream; propertyNamed strips it off again, matching it
// without regard to ASCII case.
constexpr std::string_view kListSuffix = ".Strings";

// ---------------------------------------------------------------- writing

void putByte(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xFF)); }

void putTag(std::string& out, StreamTag tag) { putByte(out, static_cast<unsigned>(tag)); }

// Writes the low `bytes` bytes of value, least significant first: 0x1234 with 2 bytes gives 0x34
// then 0x12. putByte masks each shifted value, so any higher bytes are dropped.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) putByte(out, value >> (8 * i));
}

void putShortString(std::string& out, std::string_view text) {
    // Only names and identifiers of our own go here, all far below 256 bytes.
    putByte(out, static_cast<unsigned>(text.size()));
    out += text;
}

// Picks the smallest of the three integer kinds that holds the value: 100 goes out as Int8, 200 or
// -129 as Int16, 40000 as Int32. Negative values keep their two's-complement low bytes, so -1 as
// Int8 is the single byte 0xFF, which readIntegerPayload sign-extends back to -1.
void putInteger(std::string& out, std::int32_t value) {
    if (value >= -128 && value <= 127) {
        putTag(out, StreamTag::Int8);
        putLittleEndian(out, static_cast<std::uint32_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        putTag(out, StreamTag::Int16);
        putLittleEndian(out, static_cast<std::uint32_t>(value), 2);
    } else {
        putTag(out, StreamTag::Int32);
        putLittleEndian(out, static_cast<std::uint32_t>(value), 4);
    }
}

void putIdent(std::string& out, std::string_view name) {
    putTag(out, StreamTag::Ident);
    putShortString(out, name);
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Unicode text in whichever of the stream's two kinds is shorter (the wide
// one only where `wideAllowed`).
void putUnicode(std::string& out, const std::u16string& wide, std::string_view utf8, bool wideAllowed) {
    // Compares byte counts, with the wide form costing two bytes per UTF-16 unit. Three CJK
    // characters take 9 UTF-8 bytes against 6 wide bytes, so they go wide; "abcé" is 5 UTF-8 bytes
    // against 8, so it stays UTF-8. A tie picks the wide form.
    if (wideAllowed && utf8.size() >= 2 * wide.size()) {
        putTag(out, StreamTag::WideString);
        putLittleEndian(out, static_cast<std::uint32_t>(wide.size()), 4);
        for (char16_t unit : wide) putLittleEndian(out, unit, 2);
    } else {
        putTag(out, StreamTag::Utf8String);
        putLittleEndian(out, static_cast<std::uint32_t>(utf8.size()), 4);
        out += utf8;
    }
}

// Text of only ASCII goes out as its bytes; any other text is converted to
// Unicode first, since the stream's string kinds for it are Unicode ones.
// List entries never use the wide form.
void putString(std::string& out, std::string_view text, bool listEntry) {
    if (isAscii(text)) {
        // The String kind has a one-byte length, so from 256 bytes on, the LongString kind with a
        // four-byte length is used.
        if (text.size() <= 255) {
            putTag(out, StreamTag::String);
            putShortString(out, text);
        } else {
            putTag(out, StreamTag::LongString);
            putLittleEndian(out, static_cast<std::uint32_t>(text.size()), 4);
            out += text;
        }
        return;
    }
    // Both forms are built because putUnicode needs both sizes to choose between them.
    const std::u16string wide = cp932::toUtf16(text);
    const std::string utf8 = cp932::toUtf8(text);
    putUnicode(out, wide, utf8, !listEntry);
}

// The system's text (a path, a command line) is kept as the file system's
// bytes. The stream's Unicode kinds hold it as it is when those bytes are
// UTF-8; bytes that are not cannot be stored without changing them, and are
// left out (false).
bool putSystemString(std::string& out, std::string_view bytes) {
    if (isAscii(bytes)) {
        putString(out, bytes, false);
        return true;
    }
    if (!syspath::isUtf8(bytes)) return false;
    const std::u16string wide = syspath::utf16FromUtf8(bytes);
    // The bytes themselves serve as the UTF-8 form, so a value stored as Utf8String comes back
    // from readSystemStringPayload byte for byte.
    putUnicode(out, wide, bytes, true);
    return true;
}

// Visitor for one entry of kSettingProperties: std::visit picks the overload by the member-pointer
// type held in the property's field, and each overload writes the stream name followed by one
// tagged value. out is appended to in place; notStored may be null, in which case refused system
// strings are dropped without a record.
struct PropertyWriter {
    std::string& out;
    const TSetting& s;
    std::string_view name;
    bool systemText;
    std::vector<std::string>* notStored;

    void begin(std::string_view streamName) const { putShortString(out, streamName); }

    void operator()(bool TSetting::*f) const {
        begin(name);
        putTag(out, s.*f ? StreamTag::True : StreamTag::False);
    }
    void operator()(std::int32_t TSetting::*f) const {
        begin(name);
        putInteger(out, s.*f);
    }
    // A colour that colorName can name goes out as an identifier, any other as its integer value;
    // the reader accepts both forms.
    void operator()(TColor TSetting::*f) const {
        begin(name);
        if (auto named = colorName(s.*f))
            putIdent(out, *named);
        else
            putInteger(out, static_cast<std::int32_t>(s.*f));
    }
    void operator()(TAlign TSetting::*f) const {
        begin(name);
        putIdent(out, alignName(s.*f));
    }
    void operator()(TFileTypes TSetting::*f) const {
        begin(name);
        putIdent(out, fileTypeName(s.*f));
    }
    void operator()(std::string TSetting::*f) const {
        // An empty string writes nothing at all, name included; loadSettingStream relies on this
        // when it leaves an unread string empty.
        if ((s.*f).empty()) return;
        if (!systemText) {
            begin(name);
            putString(out, s.*f, false);
            return;
        }
        // The name goes into a scratch buffer first, so that when putSystemString refuses the
        // bytes nothing of this property, not even its name, reaches out.
        std::string entry;
        putShortString(entry, name);
        if (putSystemString(entry, s.*f))
            out += entry;
        else if (notStored)
            notStored->emplace_back(name);
    }
    // Empty lists are left out like empty strings; a stored list is the name plus ".Strings", a
    // List tag, one string per entry and an End tag.
    void operator()(std::vector<std::string> TSetting::*f) const {
        if ((s.*f).empty()) return;
        begin(std::string(name) + std::string(kListSuffix));
        putTag(out, StreamTag::List);
        // Entries pass listEntry as true, so non-ASCII entries always take the UTF-8 kind.
        for (const auto& entry : s.*f) putString(out, entry, true);
        putTag(out, StreamTag::End);
    }
};

// ---------------------------------------------------------------- reading

using Kind = SettingStreamProblem::Kind;

// The switch has no default: any byte that is none of the listed tags falls through to false, and
// readTag stops the reading on it.
bool isKnownTag(unsigned tag) {
    switch (static_cast<StreamTag>(tag)) {
        case StreamTag::End:
        case StreamTag::List:
        case StreamTag::Int8:
        case StreamTag::Int16:
        case StreamTag::Int32:
        case StreamTag::String:
        case StreamTag::Ident:
        case StreamTag::False:
        case StreamTag::True:
        case StreamTag::LongString:
        case StreamTag::WideString:
        case StreamTag::Utf8String:
            return true;
    }
    return false;
}

bool isIntegerTag(StreamTag tag) {
    return tag == StreamTag::Int8 || tag == StreamTag::Int16 || tag == StreamTag::Int32;
}

bool isStringTag(StreamTag tag) {
    return tag == StreamTag::String || tag == StreamTag::LongString || tag == StreamTag::WideString ||
           tag == StreamTag::Utf8String;
}

// Message words naming the kind of value found; together with typeDescription it builds the
// WrongType text.
std::string_view tagDescription(StreamTag tag) {
    switch (tag) {
        case StreamTag::End:
            return "値なし（タグ0）";
        case StreamTag::List:
            return "リスト";
        case StreamTag::Int8:
        case StreamTag::Int16:
        case StreamTag::Int32:
            return "整数";
        case StreamTag::Ident:
            return "識別子";
        case StreamTag::False:
        case StreamTag::True:
            return "真偽値";
        case StreamTag::String:
        case StreamTag::LongString:
        case StreamTag::WideString:
        case StreamTag::Utf8String:
            return "文字列";
    }
    return "未知の値";
}

std::string_view typeDescription(SettingProperty::Type type) {
    switch (type) {
        case SettingProperty::Type::Boolean:
            return "真偽値";
        case SettingProperty::Type::Integer:
            return "整数";
        case SettingProperty::Type::Color:
            return "色";
        case SettingProperty::Type::Align:
            return "配置";
        case SettingProperty::Type::FileType:
            return "ファイルの種類";
        case SettingProperty::Type::String:
            return "文字列";
        case SettingProperty::Type::StringList:
            return "文字列のリスト";
    }
    return "値";
}

// Names and identifiers from a damaged file may hold anything; keep messages
// printable.
std::string quoted(std::string_view text) {
    // Printable ASCII stays as it is; every other byte, and the backslash itself, becomes a \xHH
    // escape, so each escape in a message stands for exactly one byte of the data.
    std::string out = "「";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    return out + "」";
}

// Folds case only for A–Z, so non-ASCII bytes match only when equal; the length check comes first,
// which also keeps std::equal inside b.
bool sameAsciiText(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Thrown inside the reader only, when the bytes cannot be followed any
// further; readSettingStream catches it.
struct StopReading {};

// Walks a stream in one forward pass over data_, writing each accepted value straight into into_
// and appending every problem to result_ with the offset where it was found. Unrecoverable
// conditions throw StopReading after their report, so values stored before the stop stay in into_.
class StreamReader {
public:
    StreamReader(std::string_view data, TSetting& into, SettingStreamResult& result, bool clamp)
        : data_(data), into_(into), result_(result), clamp_(clamp) {}

    void run() {
        // substr clamps to the data's length, so data shorter than four bytes fails the comparison
        // instead of reading past the end.
        if (data_.substr(0, kSignature.size()) != kSignature) {
            report(Kind::BadSignature, 0,
                   data_.empty() ? "ファイルが空です" : "設定ファイルではありません（先頭が「TPF0」ではありません）");
            // fatal is not set here; readStream sets it when it catches the exception.
            throw StopReading{};
        }
        pos_ = kSignature.size();
        // Both names are consumed only to move past them; their contents are not checked.
        readShortString("クラス名");
        readShortString("オブジェクト名");
        for (;;) {
            // Kept so that an unknown property is reported at its name rather than at its value.
            const std::size_t nameOffset = pos_;
            // Checked before reading the name so that a file ending exactly between properties
            // gets its own message instead of the generic one from need.
            if (pos_ == data_.size()) stopTruncated(pos_, "プロパティの終わりより前でファイルが終わっています");
            const std::string name = readShortString("プロパティ名");
            if (name.empty()) break;  // the 0 byte that ends the properties
            readProperty(name, nameOffset);
        }
        // The record has no child objects; only their closing 0 may follow.
        // Whatever comes after that is ignored, as the original reader did.
        if (pos_ >= data_.size()) {
            stopTruncated(pos_, "子オブジェクトの終わりより前でファイルが終わっています");
        }
        // Only the closing 0 is checked; bytes after it are never looked at.
        if (data_[pos_] != 0) {
            report(Kind::UnexpectedData, pos_,
                   "プロパティの後、子オブジェクトの終わりがあるべき位置に余分なデータがあります");
        }
    }

private:
    // The tag of a value plus the offset of its tag byte; payload reads and problem reports for
    // that value all use this offset.
    struct Value {
        StreamTag tag;
        std::size_t offset;
    };

    // Reporting alone does not stop the reading; only stopTruncated and readTag's unknown-tag
    // branch throw.
    void report(Kind kind, std::size_t offset, std::string message) {
        result_.problems.push_back({kind, offset, std::move(message)});
    }

    [[noreturn]] void stopTruncated(std::size_t offset, std::string message) {
        report(Kind::Truncated, offset, std::move(message));
        result_.fatal = true;
        throw StopReading{};
    }

    void need(std::size_t bytes, std::size_t elementStart, std::string_view what) {
        // pos_ never exceeds data_.size(), so the subtraction cannot wrap, and comparing against
        // the remainder rather than pos_ + bytes cannot overflow.
        if (bytes > data_.size() - pos_)
            stopTruncated(elementStart, std::string(what) + "の途中でファイルが終わっています");
    }

    std::uint32_t readLittleEndian(int bytes, std::size_t elementStart, std::string_view what) {
        need(static_cast<std::size_t>(bytes), elementStart, what);
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return value;
    }

    std::string readBytes(std::uint64_t count, std::size_t elementStart, std::string_view what) {
        // count is 64-bit so that a wide string's unit count times two cannot overflow before this
        // comparison; the casts below run only once count fits in what is left.
        if (count > data_.size() - pos_)
            stopTruncated(elementStart, std::string(what) + "の途中でファイルが終わっています");
        std::string bytes(data_.substr(pos_, static_cast<std::size_t>(count)));
        pos_ += static_cast<std::size_t>(count);
        return bytes;
    }

    std::string readShortString(std::string_view what) {
        const std::size_t start = pos_;
        const std::uint32_t length = readLittleEndian(1, start, what);
        return readBytes(length, start, what);
    }

    // The tag of the next value; an unknown one ends the reading, since the
    // size of what it introduces is unknown.
    Value readTag(std::string_view what) {
        const std::size_t offset = pos_;
        const std::uint32_t tag = readLittleEndian(1, offset, what);
        if (!isKnownTag(tag)) {
            report(Kind::UnknownTag, offset,
                   std::string(what) + "に未知の種類の値（タグ" + std::to_string(tag) +
                       "）があるため、読み込みを中止しました");
            result_.fatal = true;
            throw StopReading{};
        }
        return {static_cast<StreamTag>(tag), offset};
    }

    std::int32_t readIntegerPayload(const Value& v, std::string_view what) {
        switch (v.tag) {
            case StreamTag::Int8:
                // Casting through int8_t or int16_t sign-extends: the byte 0xFF gives -1 and
                // 0x8000 gives -32768. Callers pass only integer tags, so the default branch means
                // Int32.
                return static_cast<std::int8_t>(readLittleEndian(1, v.offset, what));
            case StreamTag::Int16:
                return static_cast<std::int16_t>(readLittleEndian(2, v.offset, what));
            default:
                return static_cast<std::int32_t>(readLittleEndian(4, v.offset, what));
        }
    }

    // Any string kind, as CP932 bytes. Strings of the byte kinds already are
    // CP932; the Unicode kinds are converted back, and characters CP932 has
    // no code for are reported.
    std::string readStringPayload(const Value& v, std::string_view what) {
        std::vector<char32_t> unmappable;
        std::string text;
        switch (v.tag) {
            case StreamTag::String:
                text = readBytes(readLittleEndian(1, v.offset, what), v.offset, what);
                break;
            case StreamTag::LongString:
                text = readBytes(readLittleEndian(4, v.offset, what), v.offset, what);
                break;
            case StreamTag::WideString: {
                const std::uint64_t units = readLittleEndian(4, v.offset, what);
                // units is 64-bit before doubling, so a unit count near 2^32 becomes a byte count
                // that readBytes rejects as truncation rather than a wrapped small one.
                const std::string raw = readBytes(units * 2, v.offset, what);
                std::u16string wide(static_cast<std::size_t>(units), u'\0');
                // Each UTF-16 unit is assembled from two bytes, low byte first.
                for (std::size_t i = 0; i < wide.size(); ++i)
                    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                    (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
                text = cp932::fromUtf16(wide, &unmappable);
                break;
            }
            default:
                text = cp932::fromUtf8(readBytes(readLittleEndian(4, v.offset, what), v.offset, what), &unmappable);
                break;
        }
        // No text of the program holds a NUL, the codec's Unicode forms
        // included: kept, it would make a file that does not read back.
        // In CP932 a NUL is never part of a two-byte character.
        for (char& c : text)
            if (c == '\0') {
                c = '?';
                // The pushed character only makes the report's count include replaced NULs; its
                // value is never used.
                unmappable.push_back(U'\u2400');
            }
        // One report per string, giving how many characters were replaced rather than which.
        if (!unmappable.empty()) {
            report(Kind::BadValue, v.offset,
                   std::string(what) + "にShift_JISで表せない文字が" + std::to_string(unmappable.size()) +
                       "個あるため、「?」にしました");
        }
        return text;
    }

    // The system's text: the byte kinds as they are, the Unicode kinds as
    // UTF-8. A wide string with a lone surrogate has no UTF-8 form and is not
    // taken.
    std::optional<std::string> readSystemStringPayload(const Value& v, std::string_view what) {
        switch (v.tag) {
            case StreamTag::String:
                // The String, LongString and Utf8String kinds all come back as their raw bytes,
                // with no check that they are UTF-8.
                return readBytes(readLittleEndian(1, v.offset, what), v.offset, what);
            case StreamTag::WideString: {
                const std::uint64_t units = readLittleEndian(4, v.offset, what);
                const std::string raw = readBytes(units * 2, v.offset, what);
                std::u16string wide(static_cast<std::size_t>(units), u'\0');
                for (std::size_t i = 0; i < wide.size(); ++i)
                    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                    (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
                bool whole = true;
                std::string text = syspath::utf8FromUtf16(wide, &whole);
                // On failure nothing is assigned: the caller gets nullopt and the field keeps its
                // earlier value.
                if (whole) return text;
                report(Kind::BadValue, v.offset,
                       std::string(what) + "のUTF-16が壊れているため、前の値のままにしました");
                return std::nullopt;
            }
            default:
                return readBytes(readLittleEndian(4, v.offset, what), v.offset, what);
        }
    }

    // Steps over one well-formed value of any known kind, lists included.
    void skipValue(Value v, std::string_view what) {
        // depth counts open lists, so a plain value leaves it at 0 and the walk returns after one
        // pass. For List, Int8 5, End: List raises depth to 1, the loop reads the Int8 and its
        // payload, then End brings depth back to 0 and the walk ends. A stray End at depth 0 is
        // consumed and ends the walk as well.
        std::size_t depth = 0;
        for (;;) {
            switch (v.tag) {
                case StreamTag::List:
                    ++depth;
                    break;
                case StreamTag::End:
                    if (depth > 0) --depth;
                    break;
                case StreamTag::Int8:
                case StreamTag::Int16:
                case StreamTag::Int32:
                    readIntegerPayload(v, what);
                    break;
                case StreamTag::Ident:
                    readShortString(what);
                    break;
                case StreamTag::False:
                case StreamTag::True:
                    break;
                case StreamTag::String:
                case StreamTag::LongString:
                    readBytes(readLittleEndian(v.tag == StreamTag::String ? 1 : 4, v.offset, what), v.offset, what);
                    break;
                case StreamTag::WideString:
                    readBytes(std::uint64_t{readLittleEndian(4, v.offset, what)} * 2, v.offset, what);
                    break;
                case StreamTag::Utf8String:
                    readBytes(readLittleEndian(4, v.offset, what), v.offset, what);
                    break;
            }
            if (depth == 0) return;
            // Further tags go through readTag, so an unknown tag inside a skipped list still stops
            // the whole reading.
            v = readTag(what);
        }
    }

    void wrongType(const SettingProperty& p, const Value& v) {
        report(Kind::WrongType, v.offset,
               quoted(settingStreamName(p)) + "の値が" + std::string(typeDescription(p.type())) + "ではなく" +
                   std::string(tagDescription(v.tag)) + "のため、前の値のままにしました");
    }

    // readOrder holds each property index once, in the order first stored; a property repeated in
    // the stream overwrites the field again but keeps its first place. loadSettingStream treats
    // presence here as "was read".
    void stored(std::size_t index) {
        auto& order = result_.readOrder;
        if (std::find(order.begin(), order.end(), index) == order.end()) order.push_back(index);
    }

    // A list property is stored under its name + ".Strings"; the plain name
    // of a list (or the list form of a plain property) is not a property.
    static std::optional<std::size_t> propertyNamed(const std::string& name) {
        // "X.Strings" and "X.STRINGS" are both looked up as "X" in list form; a name that is just
        // ".Strings" is too short to count as list form.
        const bool listForm =
            name.size() > kListSuffix.size() &&
            sameAsciiText(std::string_view(name).substr(name.size() - kListSuffix.size()), kListSuffix);
        const std::string_view base =
            listForm ? std::string_view(name).substr(0, name.size() - kListSuffix.size()) : std::string_view(name);
        const std::optional<std::size_t> found = findSettingProperty(base);
        if (!found) return std::nullopt;
        const bool isList = kSettingProperties[*found].type() == SettingProperty::Type::StringList;
        // A list found without the suffix, or a plain property found with it, counts as unknown
        // and is skipped.
        if (isList != listForm) return std::nullopt;
        return found;
    }

    void readProperty(const std::string& name, std::size_t nameOffset) {
        const std::string what = quoted(name) + "の値";
        const std::optional<std::size_t> index = propertyNamed(name);

        // The tag is read before the lookup result is used, so known and unknown properties alike
        // consume their value and pos_ ends at the next property name.
        const Value v = readTag(what);
        if (!index) {
            report(Kind::UnknownProperty, nameOffset, "未知のプロパティ" + quoted(name) + "の値を読み飛ばしました");
            skipValue(v, what);
            return;
        }
        const SettingProperty& p = kSettingProperties[*index];
        if (readKnownProperty(p, v, what)) stored(*index);
    }

    // Returns whether the value went into the record.
    bool readKnownProperty(const SettingProperty& p, const Value& v, const std::string& what) {
        using Type = SettingProperty::Type;
        // Each case either consumes the value and returns, or breaks out with the payload still
        // unread for the shared tail to report and skip. Identifier cases that read an
        // unrecognised identifier return false at once, since their payload is already consumed.
        switch (p.type()) {
            case Type::Boolean: {
                auto field = std::get<bool TSetting::*>(p.field);
                if (v.tag == StreamTag::False || v.tag == StreamTag::True) {
                    into_.*field = v.tag == StreamTag::True;
                    return true;
                }
                if (v.tag == StreamTag::Ident) {
                    const std::string ident = readShortString(what);
                    // Either spelling is accepted in any ASCII case; the writer itself uses the
                    // True and False tags.
                    if (sameAsciiText(ident, "True") || sameAsciiText(ident, "False")) {
                        into_.*field = sameAsciiText(ident, "True");
                        return true;
                    }
                    badIdent(p, v, ident);
                    return false;
                }
                break;
            }
            case Type::Integer:
                if (isIntegerTag(v.tag)) {
                    std::int32_t value = readIntegerPayload(v, what);
                    // Clamping happens only when clamp_ is set and integerRange gives a range:
                    // with a range of 0 to 100, 150 is stored as 100 and -5 as 0, each with an
                    // OutOfRange report. Without clamp_, values are stored as read.
                    if (const auto range = integerRange(p);
                        clamp_ && range && (value < range->min || value > range->max)) {
                        const std::int32_t fitted = std::clamp(value, range->min, range->max);
                        report(Kind::OutOfRange, v.offset,
                               quoted(settingStreamName(p)) + "の値" + std::to_string(value) + "は範囲（" +
                                   std::to_string(range->min) + "～" + std::to_string(range->max) + "）の外のため、" +
                                   std::to_string(fitted) + "にしました");
                        value = fitted;
                    }
                    into_.*std::get<std::int32_t TSetting::*>(p.field) = value;
                    return true;
                }
                break;
            case Type::Color: {
                auto field = std::get<TColor TSetting::*>(p.field);
                if (isIntegerTag(v.tag)) {
                    // Any integer is taken as a colour, with no range check.
                    into_.*field = static_cast<TColor>(readIntegerPayload(v, what));
                    return true;
                }
                if (v.tag == StreamTag::Ident) {
                    const std::string ident = readShortString(what);
                    if (auto value = colorFromName(ident)) {
                        into_.*field = *value;
                        return true;
                    }
                    badIdent(p, v, ident);
                    return false;
                }
                break;
            }
            case Type::Align:
                if (v.tag == StreamTag::Ident) {
                    const std::string ident = readShortString(what);
                    if (auto value = alignFromName(ident)) {
                        into_.*std::get<TAlign TSetting::*>(p.field) = *value;
                        return true;
                    }
                    badIdent(p, v, ident);
                    return false;
                }
                break;
            case Type::FileType:
                if (v.tag == StreamTag::Ident) {
                    const std::string ident = readShortString(what);
                    if (auto value = fileTypeFromName(ident)) {
                        into_.*std::get<TFileTypes TSetting::*>(p.field) = *value;
                        return true;
                    }
                    badIdent(p, v, ident);
                    return false;
                }
                break;
            case Type::String:
                if (isStringTag(v.tag)) {
                    auto field = std::get<std::string TSetting::*>(p.field);
                    if (!p.systemText) {
                        into_.*field = readStringPayload(v, what);
                        return true;
                    }
                    std::optional<std::string> text = readSystemStringPayload(v, what);
                    // A refused wide string returns false, so the property is not marked as read
                    // and the field keeps its earlier value.
                    if (!text) return false;
                    into_.*field = std::move(*text);
                    return true;
                }
                break;
            case Type::StringList:
                if (v.tag == StreamTag::List) {
                    readStringList(p, what);
                    return true;
                }
                break;
        }
        // Reached when the tag does not fit the property's type; skipValue consumes the whole
        // value, list included, so the next name is read from the right place.
        wrongType(p, v);
        skipValue(v, what);
        return false;
    }

    void badIdent(const SettingProperty& p, const Value& v, const std::string& ident) {
        report(Kind::BadValue, v.offset,
               quoted(settingStreamName(p)) + "の識別子" + quoted(ident) + "は" +
                   std::string(typeDescription(p.type())) + "ではないため、前の値のままにしました");
    }

    // The list replaces the old one only once it has been read to its end,
    // so a cut-off file never leaves half a toolbar layout behind.
    void readStringList(const SettingProperty& p, const std::string& what) {
        std::vector<std::string> entries;
        for (;;) {
            const Value entry = readTag(what);
            // The loop ends only on End; a file cut short inside the list throws from readTag or a
            // payload read before the assignment below.
            if (entry.tag == StreamTag::End) break;
            if (isStringTag(entry.tag)) {
                entries.push_back(readStringPayload(entry, what));
            } else {
                // The item number is the count of accepted entries plus one, so it names the place
                // the item would have taken, not its place among all items.
                report(Kind::WrongType, entry.offset,
                       quoted(settingStreamName(p)) + "の" + std::to_string(entries.size() + 1) +
                           "番目の項目が文字列ではなく" + std::string(tagDescription(entry.tag)) +
                           "のため、読み飛ばしました");
                skipValue(entry, what);
            }
        }
        into_.*std::get<std::vector<std::string> TSetting::*>(p.field) = std::move(entries);
    }

    // A view into the caller's bytes; they must outlive the reader.
    std::string_view data_;
    // Offset of the next unread byte, always between 0 and data_.size().
    std::size_t pos_ = 0;
    TSetting& into_;
    SettingStreamResult& result_;
    // Set only for loadSettingStream's reads.
    const bool clamp_;
};

// Any StopReading marks the result fatal, covering the signature case, which does not set it
// itself; the record keeps whatever was stored before the stop.
SettingStreamResult readStream(std::string_view bytes, TSetting& into, bool clamp) {
    SettingStreamResult result;
    try {
        StreamReader(bytes, into, result, clamp).run();
    } catch (const StopReading&) {
        result.fatal = true;
    }
    return result;
}

}  // namespace

// List properties are stored under their name plus ".Strings", all others under their plain name.
std::string settingStreamName(const SettingProperty& property) {
    std::string name(property.name);
    if (property.type() == SettingProperty::Type::StringList) name += kListSuffix;
    return name;
}

// Writes the header, then every property in kSettingProperties order, then two End bytes, the
// shape StreamReader::run expects. Names of system strings that could not be stored are appended
// to notStored when it is given.
std::string writeSettingStream(const TSetting& setting, std::vector<std::string>* notStored) {
    std::string out(kSignature);
    putShortString(out, kClassName);
    // The object name is written empty.
    putShortString(out, "");
    for (const auto& property : kSettingProperties)
        std::visit(PropertyWriter{out, setting, property.name, property.systemText, notStored}, property.field);
    putTag(out, StreamTag::End);  // end of the properties
    putTag(out, StreamTag::End);  // end of the child objects
    return out;
}

// Reads into the caller's record as it stands: properties absent from the stream keep their
// current values, and integers are not brought into range.
SettingStreamResult readSettingStream(std::string_view bytes, TSetting& into) { return readStream(bytes, into, false); }

// Reads into a new record first; only when the problems are limited to unknown properties and
// clamped integers is that record completed from the defaults and handed out. Otherwise the read
// runs again over a record of defaults, so each value that could be read still overrides its
// default, and the second result is returned.
SettingStreamResult loadSettingStream(std::string_view bytes, TSetting& out, const SettingEnvironment& env) {
    TSetting fresh;
    SettingStreamResult result = readStream(bytes, fresh, true);
    // A value brought into its range is used as it is now; only what could
    // not be read at all makes the defaults the base.
    const bool damaged = std::any_of(result.problems.begin(), result.problems.end(), [](const auto& p) {
        // Every stopping error reports a problem before it throws, so a fatal read always counts
        // as damaged here.
        return p.kind != SettingStreamProblem::Kind::UnknownProperty &&
               p.kind != SettingStreamProblem::Kind::OutOfRange;
    });
    if (!damaged) {
        // What the stream lacks: a string or the toolbar list was saved
        // empty (the writer leaves those out) and stays so; anything else
        // comes from an older or hand-written file and takes its default,
        // not the zero of a new record (a hide delay of no time, a window
        // of no size, a memo view of no opacity).
        TSetting defaults;
        defaults.DefaulfConf(env);
        std::vector<bool> stored(kSettingProperties.size(), false);
        // Marks the properties the stream actually set; only the others are filled below.
        for (std::size_t i : result.readOrder) stored[i] = true;
        for (std::size_t i = 0; i < kSettingProperties.size(); ++i) {
            if (stored[i]) continue;
            std::visit(
                [&](auto field) {
                    using Value = std::remove_reference_t<decltype(fresh.*field)>;
                    // Strings and string lists are left out at compile time, since the writer
                    // omits them when empty and so their absence means empty.
                    if constexpr (!std::is_same_v<Value, std::string> &&
                                  !std::is_same_v<Value, std::vector<std::string>>)
                        fresh.*field = defaults.*field;
                },
                kSettingProperties[i].field);
        }
        out = std::move(fresh);
        return result;
    }
    // out is reset and given its defaults before the second read, so anything the damaged stream
    // does not supply comes from the defaults.
    out = TSetting{};
    out.DefaulfConf(env);
    // The same bytes are read again, so the returned problems repeat those of the first pass.
    return readStream(bytes, out, true);
}

std::string describeProblem(const SettingStreamProblem& problem) {
    // Appends the offset in bytes from the start of the stream where the problem was found.
    return problem.message + "（" + std::to_string(problem.offset) + "バイト目）";
}

}  // namespace bq
