// The map language's reader (recursive descent over the text, postfix steps out) and its
// evaluator (a small stack machine on the extended type).
#include "ext/MapFormula.h"

#include "ext/ReadNumber.h"
#include "ext/Utf8.h"

#include <algorithm>
#include <array>

namespace ext {
namespace {

// Deeper nesting than this (parentheses, signs, roots) is refused rather than recursed into.
constexpr int kMaxNesting = 200;
// Quoted pieces of the text longer than this show only their end.
constexpr std::size_t kQuoteLength = 24;

// A Unicode minus sign (U+2212) is read the same as '-', and a square root sign (U+221A) roots the
// atom right after it.
constexpr char16_t kMinusSign = u'\u2212';
constexpr char16_t kRootSign = u'\u221A';

// Tab and no-break space count as spaces; other whitespace, such as a line break, is reported as
// an unexpected character.
bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
// Only ASCII letters make names, so a letter from another alphabet falls to missingOperand and is
// reported as unexpected.
bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isMinus(char16_t c)
{
    return c == u'-' || c == kMinusSign;
}
bool isTimes(char16_t c)
{
    // Besides '*', the middle dot, the dot operator and the multiplication sign all mean multiply.
    return c == u'*' || c == u'\u00B7' || c == u'\u22C5' || c == u'\u00D7';
}
// The digit a superscript character stands for, or -1.
int superscriptDigit(char16_t c)
{
    // Superscripts 1 to 3 sit in Latin-1 while 0 and 4 to 9 are in the superscript block, so the
    // default case gets 4 to 9 as an offset from U+2070. Example: U+2075 - U+2070 = 5.
    switch (c) {
    case u'\u2070': return 0;
    case u'\u00B9': return 1;
    case u'\u00B2': return 2;
    case u'\u00B3': return 3;
    default: return c >= u'\u2074' && c <= u'\u2079' ? c - u'\u2070' : -1;
    }
}
// The superscript minus and plus count as well, because an exponent such as x⁻² may begin with
// them.
bool isSuperscript(char16_t c)
{
    return superscriptDigit(c) >= 0 || c == u'\u207B' || c == u'\u207A';
}

// Recursive descent, one method per grammar level: sum, term, signedFactor, power, atom. Each
// method appends postfix steps to steps_ while it reads and returns false on the first error. i_
// is the only cursor, and endOfLast_ marks where the last token ended, for messages.
class Reader {
public:
    explicit Reader(std::u16string_view text) : t_(text) {}

    // An all-space text counts as empty and reports position 1. A program is handed out only when
    // no error was recorded.
    MapFormulaReading read()
    {
        MapFormulaReading r;
        skipSpaces();
        if (i_ == t_.size()) {
            fail(0, "the formula is empty");
            r.error = error_;
            return r;
        }
        // sum() stops at the first character it cannot use, so leftover text means a stray ')' or
        // a character no rule accepts. Example: "x)" fails at position 2 with the ')' message.
        if (sum()) {
            skipSpaces();
            if (i_ < t_.size()) {
                if (t_[i_] == u')')
                    fail(i_, "')' without a matching '('");
                else
                    fail(i_, "unexpected " + character(i_));
            }
        }
        // error_ is tested instead of the return value, since the leftover checks above fail
        // without touching it.
        if (error_) {
            r.error = error_;
        } else {
            r.program = MapProgram{std::move(steps_), maxDepth_};
        }
        return r;
    }

private:
    // --- the grammar -------------------------------------------------------------------------

    bool sum()
    {
        // Left-associative: each later term is emitted before its operator, so "1 - 2 - 3" gives 1
        // 2 Subtract 3 Subtract, which is (1 - 2) - 3.
        if (!term())
            return false;
        for (;;) {
            const char16_t c = peek();
            if (c != u'+' && !isMinus(c))
                return true;
            ++i_;
            if (!term())
                return false;
            emit(c == u'+' ? MapOp::Add : MapOp::Subtract);
        }
    }

    bool term()
    {
        // bare is true only while the last factor read was a plain number with no power. That is
        // the only case where the next name, '(' or root is taken as an implied product.
        bool bare = false;
        std::size_t factorBegin = here();
        if (!signedFactor(bare))
            return false;
        for (;;) {
            // Traces: "2x" gives 2 x Multiply. "2 3" and "x2" get the operator error, a digit
            // never being implied. "2^2x" fails because the power cleared bare. "2x(y)" fails as
            // well, since bare is cleared after one implied product.
            const char16_t c = peek();
            if (isTimes(c) || c == u'/') {
                ++i_;
                factorBegin = here();
                if (!signedFactor(bare))
                    return false;
                emit(c == u'/' ? MapOp::Divide : MapOp::Multiply);
            } else if (startsAtom(c) && !isDigit(c) && c != u'.' && bare) {
                // 2x, 2(x + 1), 2√y: a number directly before a name, a parenthesis or a root.
                factorBegin = here();
                if (!power(bare))
                    return false;
                bare = false;
                emit(MapOp::Multiply);
            } else if (startsAtom(c)) {
                const std::size_t at = here();
                return fail(at, "expected an operator between '" + quote(factorBegin, endOfLast_) + "' and '" +
                                    token(at) + "'");
            } else {
                return true;
            }
        }
    }

    // A minus binds looser than a power, so "-x^2" is Negate applied to x^2. Minus signs may
    // repeat ("--x"), and they count towards the nesting limit.
    bool signedFactor(bool &bare)
    {
        const char16_t c = peek();
        if (isMinus(c)) {
            ++i_;
            if (!enter())
                return false;
            const bool ok = signedFactor(bare);
            leave();
            if (!ok)
                return false;
            emit(MapOp::Negate);
            return true;
        }
        return power(bare);
    }

    // Superscripts and '^' give the same Power step with a whole exponent.
    bool power(bool &bare)
    {
        if (!atom(bare))
            return false;
        std::int32_t exponent = 0;
        char16_t c = peek();
        if (c == u'^') {
            ++i_;
            if (!wholeExponent(exponent))
                return false;
        } else if (isSuperscript(c)) {
            if (!superscriptExponent(exponent))
                return false;
        } else {
            return true;
        }
        bare = false;
        c = peek();
        // Refuses chains such as x^2^3 or x^2³; a run of superscripts like x²³ is one exponent,
        // 23.
        if (c == u'^' || isSuperscript(c))
            return fail(here(), "a power of a power needs parentheses, as in (x^2)^3");
        emit(MapOp::Power, exponent);
        return true;
    }

    // Clearing bare first means only a number atom can leave it set.
    bool atom(bool &bare)
    {
        bare = false;
        const char16_t c = peek();
        const std::size_t at = i_;
        // A leading '.' starts a number only with a digit after it, so a lone '.' is a missing
        // operand.
        if (isDigit(c) || (c == u'.' && at + 1 < t_.size() && isDigit(t_[at + 1]))) {
            bare = true;
            return number();
        }
        if (c == u'(') {
            ++i_;
            return parenthesised(at);
        }
        if (isLetter(c))
            return name();
        // The root takes just the atom after it, and the power is read afterwards by the caller:
        // "√x^2" is (√x)^2. "√-x" is refused because '-' cannot start an atom.
        if (c == kRootSign) {
            ++i_;
            const char16_t next = peek();
            if (!startsAtom(next))
                return fail(here(), "expected a number, x, y or '(' after '\u221A'");
            if (!enter())
                return false;
            bool ignored = false;
            // bare is not passed on, so "2√3x" is not read as an implied product with the 3.
            const bool ok = atom(ignored);
            leave();
            if (!ok)
                return false;
            emit(MapOp::Sqrt);
            return true;
        }
        return missingOperand();
    }

    // After an opening parenthesis at `open`: the sum and its closing parenthesis.
    bool parenthesised(std::size_t open)
    {
        // The nesting limit is checked before recursing, so deeply nested input fails with a
        // message instead of recursing further.
        if (!enter())
            return false;
        const bool ok = sum();
        leave();
        if (!ok)
            return false;
        // For "(" followed by nothing, inside is empty and the message quotes "(" instead.
        if (peek() != u')') {
            const std::string inside = quote(open + 1, endOfLast_);
            return fail(here(), "expected ')' after '" + (inside.empty() ? std::string("(") : inside) + "'");
        }
        ++i_;
        endOfLast_ = i_;
        return true;
    }

    // Names are read greedily as letter runs, so "xy" and "sqrtx" are single names. Both get a
    // hint instead of being split.
    bool name()
    {
        const std::size_t begin = i_;
        while (i_ < t_.size() && isLetter(t_[i_]))
            ++i_;
        const std::u16string_view n = t_.substr(begin, i_ - begin);
        endOfLast_ = i_;
        if (n == u"x" || n == u"y") {
            emit(n == u"x" ? MapOp::X : MapOp::Y);
            return true;
        }
        if (n == u"sqrt" || n == u"abs") {
            if (peek() != u'(')
                return fail(here(), "expected '(' after '" + toUtf8(n) + "'");
            const std::size_t open = i_;
            ++i_;
            if (!parenthesised(open))
                return false;
            emit(n == u"sqrt" ? MapOp::Sqrt : MapOp::Abs);
            return true;
        }
        // Example: "xyx" gives "'xyx' is not a product: write x*y*x".
        if (onlyCoordinates(n)) {
            std::string product;
            for (const char16_t c : n)
                product += (product.empty() ? "" : "*") + std::string(1, static_cast<char>(c));
            return fail(begin, "'" + toUtf8(n) + "' is not a product: write " + product);
        }
        // Example: "sqrtxy" gives "write sqrt(xy)". Only the x/y tail is checked here, not whether
        // it would itself be valid.
        for (const std::u16string_view function : {std::u16string_view(u"sqrt"), std::u16string_view(u"abs")}) {
            if (n.size() > function.size() && n.substr(0, function.size()) == function &&
                onlyCoordinates(n.substr(function.size())))
                return fail(begin, "unknown name '" + toUtf8(n) + "': write " + toUtf8(function) + "(" +
                                       toUtf8(n.substr(function.size())) + ")");
        }
        return fail(begin, "unknown name '" + toUtf8(n) + "'");
    }

    // Scans digits, an optional '.' with digits, then an optional exponent whose digits must be
    // present. "2." is accepted, while "2e" fails at the end of the text.
    bool number()
    {
        const std::size_t begin = i_;
        while (i_ < t_.size() && isDigit(t_[i_]))
            ++i_;
        if (i_ < t_.size() && t_[i_] == u'.') {
            ++i_;
            while (i_ < t_.size() && isDigit(t_[i_]))
                ++i_;
        }
        // A letter e or E right after a number always begins an exponent, so it is never a name
        // joined by an implied product.
        if (i_ < t_.size() && (t_[i_] == u'e' || t_[i_] == u'E')) {
            ++i_;
            if (i_ < t_.size() && (t_[i_] == u'+' || t_[i_] == u'-'))
                ++i_;
            if (i_ == t_.size() || !isDigit(t_[i_]))
                return fail(i_, "expected the digits of the exponent after '" + quote(begin, i_) + "'");
            while (i_ < t_.size() && isDigit(t_[i_]))
                ++i_;
        }
        endOfLast_ = i_;
        const std::u16string_view text = t_.substr(begin, i_ - begin);
        std::optional<Extended> value;
        try {
            const NumberReading reading = ReadNumber(text);
            // The number is kept only if it was read whole and the result does not have the
            // all-ones biased exponent of an infinity. A value beyond the range, whether it reads
            // as infinite or throws, is reported as too large.
            if (reading.errorPosition == 0 && reading.value.biasedExponent() != 0x7FFF)
                value = reading.value;
        } catch (const FloatingPointError &) {
            // Beyond the extended range: the formula cannot hold it.
        }
        if (!value)
            return fail(begin, "the number '" + quote(begin, i_) + "' is too large");
        MapStep s;
        s.op = MapOp::Constant;
        s.value = *value;
        push(s);
        return true;
    }

    // Accepts "^3", "^-3", "^(−3)" and "^ 3"; spaces are allowed after the sign too.
    bool wholeExponent(std::int32_t &exponent)
    {
        bool parenthesised = false;
        if (peek() == u'(') {
            parenthesised = true;
            ++i_;
        }
        const std::size_t begin = here();
        bool negative = false;
        // The sign is read from the raw character because here() has already skipped the spaces
        // before it.
        if (i_ < t_.size() && (isMinus(t_[i_]) || t_[i_] == u'+')) {
            negative = isMinus(t_[i_]);
            ++i_;
        }
        skipSpaces();
        std::size_t digits = 0;
        std::int32_t magnitude = 0;
        // magnitude stops growing once it is above kMaxPower. A long run of digits therefore
        // cannot overflow, and it is still refused below.
        while (i_ < t_.size() && isDigit(t_[i_])) {
            if (magnitude <= kMaxPower)
                magnitude = magnitude * 10 + (t_[i_] - u'0');
            ++digits;
            ++i_;
        }
        // A '.', 'e' or 'E' right after the digits marks a fractional or scientific exponent,
        // which is refused as out of range instead of leaving the rest to be misread.
        const bool fraction = i_ < t_.size() && (t_[i_] == u'.' || t_[i_] == u'e' || t_[i_] == u'E');
        if (digits == 0 || fraction || magnitude > kMaxPower)
            return fail(begin, powerRange());
        if (parenthesised) {
            // Only a whole number stands between the parentheses: more of a formula there
            // (x^(1/2), x^(n+1)) is a power this language has not, not a missing ')'.
            const char16_t next = peek();
            if (next != u')' && next != char16_t(0))
                return fail(begin, powerRange());
            if (next != u')')
                return fail(here(), "expected ')' after '" + quote(begin, i_) + "'");
            ++i_;
        }
        endOfLast_ = i_;
        exponent = negative ? -magnitude : magnitude;
        return true;
    }

    bool superscriptExponent(std::int32_t &exponent)
    {
        const std::size_t begin = i_;
        bool negative = false;
        // Called only when peek() saw a superscript, so t_[i_] is in range. A sign with no
        // superscript digits after it fails as out of range.
        if (t_[i_] == u'\u207B' || t_[i_] == u'\u207A') {
            negative = t_[i_] == u'\u207B';
            ++i_;
        }
        std::size_t digits = 0;
        std::int32_t magnitude = 0;
        while (i_ < t_.size() && superscriptDigit(t_[i_]) >= 0) {
            if (magnitude <= kMaxPower)
                magnitude = magnitude * 10 + superscriptDigit(t_[i_]);
            ++digits;
            ++i_;
        }
        if (digits == 0 || magnitude > kMaxPower)
            return fail(begin, powerRange());
        endOfLast_ = i_;
        exponent = negative ? -magnitude : magnitude;
        return true;
    }

    // Characters the language has no use for are named first; otherwise the message quotes the
    // text before the gap.
    bool missingOperand()
    {
        const std::size_t at = here();
        const std::string before = quote(0, at);
        // Example: "2+" yields "expected a number, x, y or '(' after '2+'" at position 3.
        if (at < t_.size() && !knownCharacter(t_[at]))
            return fail(at, "unexpected " + character(at));
        if (before.empty())
            return fail(at, "expected a number, x, y or '(' before '" + token(at) + "'");
        return fail(at, "expected a number, x, y or '(' after '" + before + "'");
    }

    // --- helpers -----------------------------------------------------------------------------

    bool startsAtom(char16_t c) const
    {
        return isDigit(c) || c == u'.' || c == u'(' || isLetter(c) || c == kRootSign;
    }

    // Used only to tell an unsupported character from a known one in the wrong place.
    static bool knownCharacter(char16_t c)
    {
        return isDigit(c) || isLetter(c) || isMinus(c) || isTimes(c) || isSuperscript(c) || c == u'.' ||
               c == u'(' || c == u')' || c == u'+' || c == u'/' || c == u'^' || c == kRootSign;
    }

    static bool onlyCoordinates(std::u16string_view n)
    {
        if (n.empty())
            return false;
        for (const char16_t c : n)
            if (c != u'x' && c != u'y')
                return false;
        return true;
    }

    void skipSpaces()
    {
        while (i_ < t_.size() && isSpace(t_[i_]))
            ++i_;
    }
    // peek and here skip spaces first, which is why positions given to fail never land on a space.
    char16_t peek()
    {
        skipSpaces();
        return i_ < t_.size() ? t_[i_] : char16_t(0);
    }
    std::size_t here()
    {
        skipSpaces();
        return i_;
    }

    // The text from begin to end without the spaces around it; only its end when long.
    std::string quote(std::size_t begin, std::size_t end) const
    {
        // The trimming may leave nothing; callers treat an empty quote as a special case.
        end = std::min(end, t_.size());
        while (begin < end && isSpace(t_[begin]))
            ++begin;
        while (end > begin && isSpace(t_[end - 1]))
            --end;
        // Keeps the last 24 UTF-16 units, after an ellipsis. If the cut lands on a low surrogate,
        // one more unit is dropped, so the quote holds no half of a pair.
        if (end - begin > kQuoteLength) {
            std::size_t from = end - kQuoteLength;
            if (t_[from] >= 0xDC00 && t_[from] <= 0xDFFF)
                ++from; // never half a character
            return "\u2026" + toUtf8(t_.substr(from, end - from));
        }
        return toUtf8(t_.substr(begin, end - begin));
    }

    // The token that starts at `at`, for a message: a name or number whole, else one character.
    std::string token(std::size_t at) const
    {
        // A high surrogate takes its partner along, so a character outside the BMP is shown whole.
        std::size_t end = at + 1;
        if (isLetter(t_[at]))
            while (end < t_.size() && isLetter(t_[end]))
                ++end;
        else if (isDigit(t_[at]) || t_[at] == u'.')
            while (end < t_.size() && (isDigit(t_[end]) || t_[end] == u'.'))
                ++end;
        else if (t_[at] >= 0xD800 && t_[at] <= 0xDBFF && end < t_.size())
            ++end;
        return quote(at, end);
    }

    std::string character(std::size_t at) const
    {
        return "character '" + token(at) + "'";
    }

    static std::string powerRange()
    {
        return "the power must be a whole number from \u221264 to 64";
    }

    // nesting_ counts roots, minus signs and parentheses together; each enter that succeeds is
    // paired with a leave.
    bool enter()
    {
        if (++nesting_ > kMaxNesting)
            return fail(here(), "the formula is nested too deeply");
        return true;
    }
    void leave() { --nesting_; }

    // Records the first error only; always false, so callers can return it.
    bool fail(std::size_t at, std::string message)
    {
        // Positions in errors are 1-based. Once the first error is set, later fails from callers
        // unwinding leave it unchanged.
        if (!error_)
            error_ = MapFormulaError{at + 1, std::move(message)};
        return false;
    }

    // depth_ follows the number of values the program will hold at run time, and maxDepth_ is its
    // peak, later used to size the stack.
    void push(const MapStep &s)
    {
        switch (s.op) {
        case MapOp::Constant:
        case MapOp::X:
        case MapOp::Y:
            // Example: "x + y*2" gives X Y 2 Multiply Add, with depths 1, 2, 3, 2, 1, so maxDepth_
            // is 3.
            if (++depth_ > maxDepth_)
                maxDepth_ = depth_;
            break;
        case MapOp::Add:
        case MapOp::Subtract:
        case MapOp::Multiply:
        case MapOp::Divide:
            --depth_;
            break;
        // Negate, Abs, Sqrt and Power replace the top value, so the depth is unchanged.
        default:
            break;
        }
        steps_.push_back(s);
    }
    void emit(MapOp op, std::int32_t exponent = 0)
    {
        MapStep s;
        s.op = op;
        s.exponent = exponent;
        push(s);
    }

    std::u16string_view t_;
    std::size_t i_ = 0;
    std::size_t endOfLast_ = 0; // just after the last token read
    int nesting_ = 0;
    std::vector<MapStep> steps_;
    std::size_t depth_ = 0, maxDepth_ = 0;
    std::optional<MapFormulaError> error_;
};

// Multiplies from the left m - 1 times, and a negative power takes the reciprocal of the positive
// one. Example: power(2, -3) is 2*2 = 4, 4*2 = 8, then 1/8. Any value to the 0 is 1, 0 included.
Extended power(Extended a, std::int32_t n)
{
    if (n == 0)
        return 1;
    const std::int32_t m = n < 0 ? -n : n;
    Extended r = a;
    for (std::int32_t k = 1; k < m; ++k)
        r = mul(r, a);
    return n < 0 ? div(1, r) : r;
}

// note(i) is told each step's index before the step is taken: evaluation passes a note that does
// nothing, which the compiler drops; the search for a failing step keeps the last index.
template <class Note>
Extended run(const MapProgram &program, Extended x, Extended y, Extended *stack, Note note)
{
    // No bounds checks: the stack must hold program.depth values, which evaluate provides.
    std::size_t top = 0; // values on the stack
    for (std::size_t i = 0; i < program.steps.size(); ++i) {
        const MapStep &s = program.steps[i];
        note(i);
        switch (s.op) {
        case MapOp::Constant: stack[top++] = s.value; break;
        case MapOp::X: stack[top++] = x; break;
        case MapOp::Y: stack[top++] = y; break;
        case MapOp::Add: --top; stack[top - 1] = add(stack[top - 1], stack[top]); break;
        case MapOp::Subtract: --top; stack[top - 1] = sub(stack[top - 1], stack[top]); break;
        case MapOp::Multiply: --top; stack[top - 1] = mul(stack[top - 1], stack[top]); break;
        case MapOp::Divide: --top; stack[top - 1] = div(stack[top - 1], stack[top]); break;
        case MapOp::Negate: stack[top - 1] = -stack[top - 1]; break;
        case MapOp::Abs:
            // Clears the sign bit and keeps the significand, so abs never raises a floating-point
            // fault and -0 becomes +0.
            stack[top - 1] = Extended::fromBits(stack[top - 1].signAndExponent() & 0x7FFF, stack[top - 1].significand());
            break;
        case MapOp::Sqrt: stack[top - 1] = sqrt(stack[top - 1]); break;
        case MapOp::Power: stack[top - 1] = power(stack[top - 1], s.exponent); break;
        }
    }
    // A program from the reader leaves exactly one value, at the bottom.
    return stack[0];
}

} // namespace

MapFormulaReading readMapFormula(std::u16string_view text)
{
    return Reader(text).read();
}

namespace {

// Programs up to 32 deep run on a fixed local array; deeper ones get a heap vector of exactly
// program.depth.
template <class Note>
Extended evaluate(const MapProgram &program, Extended x, Extended y, Note note)
{
    // Reached only for a program not produced by the reader, which never accepts an empty formula.
    if (program.steps.empty())
        return 0;
    constexpr std::size_t kSmallStack = 32;
    if (program.depth <= kSmallStack) {
        std::array<Extended, kSmallStack> stack;
        return run(program, x, y, stack.data(), note);
    }
    std::vector<Extended> stack(program.depth);
    return run(program, x, y, stack.data(), note);
}

} // namespace

// The Extended operations may throw; callers that want no exception use tryEvaluateMapFormula.
Extended evaluateMapFormula(const MapProgram &program, Extended x, Extended y)
{
    return evaluate(program, x, y, [](std::size_t) {});
}

// The doubles widen to Extended, and store brings the result back to a double, which is where
// leaving the double range faults.
std::optional<double> tryEvaluateMapFormula(const MapProgram &program, double x, double y)
{
    try {
        return store(evaluateMapFormula(program, x, y));
    } catch (const FloatingPointError &) {
        // Where the formula is undefined or leaves the range it has no value; nothing is raised.
        return std::nullopt;
    }
}

// Finds which step faults first: note records each index before its step runs, so a throw leaves
// the index of the faulting step in at.
std::optional<MapFormulaFault> mapFormulaFault(const MapProgram &program, double x, double y)
{
    std::size_t at = 0;
    const auto fault = [&](MapFormulaFault::Kind kind) { return MapFormulaFault{at, kind}; };
    try {
        const Extended value = evaluate(program, x, y, [&at](std::size_t i) { at = i; });
        // Set after the last step, so a fault raised by store reports steps.size(), one past the
        // last step.
        at = program.steps.size();
        store(value);
    } catch (const InvalidOperation &) {
        return fault(MapFormulaFault::Kind::InvalidOperation);
    } catch (const DivisionByZero &) {
        return fault(MapFormulaFault::Kind::DivisionByZero);
    } catch (const Overflow &) {
        return fault(MapFormulaFault::Kind::Overflow);
    }
    return std::nullopt;
}

} // namespace ext
