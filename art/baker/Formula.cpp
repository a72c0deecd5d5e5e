/*
 * Evaluates the small language inside attributes: references after a dollar sign, formulas and
 * conditions. substitute copies plain text and lets Reader replace each reference, working on a
 * shrinking view of the text; Scope supplies the variables and Dice the random numbers. Values
 * travel as text and become numbers where an operator or function needs them, so colours and words
 * can take the same path. Mistakes raise SourceError without a place, which is left to the caller
 * to add.
 */
#include "Formula.h"

#include "Files.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace baker {
namespace {

using Arguments = std::vector<std::string>;

constexpr double Degree = std::numbers::pi / 180;

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string mix(const std::string& from, const std::string& to, double amount) {
    if (!from.starts_with('#'))
        return toText(std::lerp(toNumber(from), toNumber(to), amount));
    std::string colour = "#";
    for (const int shift : {16, 8, 0}) {
        const double channel = std::lerp(toColour(from) >> shift & 0xff, toColour(to) >> shift & 0xff, amount);
        // Halfway from #000000 to #ffffff each channel is 127.5, which rounds to 128 and gives
        // #808080. The clamp catches amounts outside 0 to 1.
        colour += fmt::format("{:02x}", std::clamp(std::lround(channel), 0L, 255L));
    }
    return colour;
}

std::string pick(const Arguments& arguments) {
    // The count check in call ensures at least one choice. pick(5, 10, 20, 30) has three, so 5 % 3
    // = 2 selects the 30.
    const auto index = static_cast<std::size_t>(std::abs(toNumber(arguments[0])));
    return arguments[1 + index % (arguments.size() - 1)];
}

std::string call(std::string_view function, const Arguments& arguments, const Scope& scope, Dice& dice) {
    static const std::map<std::string_view, double (*)(double)> unary = {
        {"sin", [](double x) { return std::sin(x * Degree); }}, {"cos", [](double x) { return std::cos(x * Degree); }},
        {"abs", [](double x) { return std::abs(x); }},          {"sqrt", [](double x) { return std::sqrt(x); }},
        {"floor", [](double x) { return std::floor(x); }},
    };
    static const std::map<std::string_view, double (*)(double, double)> binary = {
        {"min", [](double a, double b) { return std::min(a, b); }},
        {"max", [](double a, double b) { return std::max(a, b); }},
        {"pow", [](double a, double b) { return std::pow(a, b); }},
    };
    const auto count = arguments.size();
    if (count == 1 && unary.contains(function))
        return toText(unary.at(function)(toNumber(arguments[0])));
    if (count == 2 && binary.contains(function))
        return toText(binary.at(function)(toNumber(arguments[0]), toNumber(arguments[1])));
    if (count == 2 && function == "rand")
        return toText(dice.between(toNumber(arguments[0]), toNumber(arguments[1])));
    if (count == 3 && function == "mix")
        return mix(arguments[0], arguments[1], toNumber(arguments[2]));
    // named('leg', 2) reads the variable leg2, so a loop can step through numbered names.
    if (count == 2 && function == "named")
        return scope.require(arguments[0] + arguments[1]);
    if (count == 1 && function == "char")
        return {static_cast<char>(toNumber(arguments[0]))};
    if (count > 1 && function == "pick")
        return pick(arguments);
    throw SourceError(fmt::format("there is no function {} of {} arguments", function, count));
}

double apply(char operation, double left, double right) {
    switch (operation) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    case '/':
        return left / right;
    case '%':
        // Keeps the sign of the left side: -7 % 3 is -1.
        return std::fmod(left, right);
    case '<':
        return left < right;
    default:
        return left > right;
    }
}

/// Reads an attribute from left to right, evaluating what follows each '$' by recursive descent.
class Reader {
public:
    Reader(std::string_view text, const Scope& scope, Dice& dice) : m_rest(text), m_scope(scope), m_dice(dice) {}

    std::string substituteAll() {
        std::string result;
        for (auto at = m_rest.find('$'); at != m_rest.npos; at = m_rest.find('$')) {
            result += m_rest.substr(0, at);
            m_rest.remove_prefix(at + 1);
            // The inserted value goes straight to the result, so a dollar sign in it is not
            // evaluated.
            result += reference();
        }
        return result.append(m_rest);
    }

private:
    static constexpr std::string_view OperatorsByPrecedence[] = {"<>", "+-", "*/%"};

    std::string reference() {
        if (m_rest.starts_with('('))
            return operand();
        // Braces end a name where a letter follows directly, as in ${size}px.
        const bool braced = accept('{');
        const std::string& value = m_scope.require(word(isNameCharacter));
        if (braced)
            expect('}');
        return value;
    }

    // Each level reads operands of the next tighter one and joins them from left to right, so
    // 10-4-3 is 3. The result of each operator goes through toText and is rounded to four
    // decimals: 1/3*3 becomes 0.3333*3 = 0.9999. Without an operator the operand's text is
    // returned unchanged.
    std::string formula(std::size_t precedence = 0) {
        if (precedence == std::size(OperatorsByPrecedence))
            return operand();
        std::string left = formula(precedence + 1);
        while (OperatorsByPrecedence[precedence].find(peek()) != std::string_view::npos) {
            const char operation = peek();
            accept(operation);
            left = toText(apply(operation, toNumber(left), toNumber(formula(precedence + 1))));
        }
        return left;
    }

    std::string operand() {
        // Binds tighter than the operators: -2+5 negates the 2 alone and gives 3.
        if (accept('-'))
            return toText(-toNumber(operand()));
        if (accept('(')) {
            std::string value = formula();
            expect(')');
            return value;
        }
        if (accept('\'')) {
            std::string quoted = word([](char c) { return c != '\''; });
            expect('\'');
            return quoted;
        }
        accept('$');
        std::string name = word([](char c) { return isNameCharacter(c) || c == '.' || c == '#'; });
        if (name.empty())
            throw SourceError(fmt::format("a value is missing before '{}'", m_rest));
        // A first character that is a digit, a point or # marks a literal, whose form is not
        // checked until toNumber or toColour reads it.
        if (name.find_first_of("#.0123456789") == 0)
            return name;
        return accept('(') ? call(name, arguments(), m_scope, m_dice) : m_scope.require(name);
    }

    // Expects the opening bracket to be consumed already. An empty list fails, since formula needs
    // a value.
    Arguments arguments() {
        Arguments values;
        do
            values.push_back(formula());
        while (accept(','));
        expect(')');
        return values;
    }

    std::string word(bool (*belongs)(char)) {
        std::string text(m_rest.begin(), std::ranges::find_if_not(m_rest, belongs));
        m_rest.remove_prefix(text.size());
        return text;
    }

    // Also drops leading blanks, so accept and expect consume them even when the character
    // differs.
    char peek() {
        word([](char c) { return c == ' '; });
        return m_rest.empty() ? '\0' : m_rest.front();
    }

    bool accept(char c) {
        const bool found = peek() == c;
        m_rest.remove_prefix(found ? 1 : 0);
        return found;
    }

    void expect(char c) {
        if (!accept(c))
            throw SourceError(fmt::format("expected '{}' before '{}'", c, m_rest));
    }

    std::string_view m_rest;
    const Scope& m_scope;
    Dice& m_dice;
};

bool holdsOne(const std::string& test, const Scope& scope) {
    const auto nameEnd = test.find_first_of("!=");
    const std::string* value = scope.find(test.substr(0, nameEnd));
    // A filled-in formula such as $(n > 2) arrives here as 1 or 0; the 0 is looked up as a name
    // and, when there is none, fails.
    if (nameEnd == test.npos)
        return test == "1" || (value && !value->empty() && *value != "0");
    const auto choices = split(splitAssignment(test).second, ",");
    // An unknown variable matches nothing, so != holds for it. With mood set to happy,
    // mood!=sad,angry finds no match and holds.
    const bool matches = value && std::ranges::count(choices, *value) > 0;
    return matches == (test[nameEnd] == '=');
}

} // namespace

const std::string* Scope::find(std::string_view name) const {
    if (const auto found = variables.find(name); found != variables.end())
        return &found->second;
    return outer ? outer->find(name) : nullptr;
}

const std::string& Scope::require(std::string_view name) const {
    if (const auto* value = find(name))
        return *value;
    throw SourceError(fmt::format("unknown name '{}'", name));
}

double Dice::between(double low, double high) {
    // Divides by 2 to the power 32, giving a fraction from 0 to just below 1. A roll is used up
    // even when low equals high, which keeps later rolls in step.
    return std::lerp(low, high, static_cast<double>(m_engine()) / (std::mt19937::max() + 1.0));
}

std::string substitute(std::string_view text, const Scope& scope, Dice& dice) {
    return Reader(text, scope, dice).substituteAll();
}

bool holds(std::string_view condition, const Scope& scope) {
    // The tests are separated by spaces and must hold together; with no tests the answer is true.
    return std::ranges::all_of(split(condition, " "), [&](const std::string& test) { return holdsOne(test, scope); });
}

double toNumber(std::string_view text) {
    double number = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first foreign character, so 12px is refused. An empty text needs its
    // own check, as its start is also its end.
    if (text.empty() || std::from_chars(text.data(), end, number).ptr != end)
        throw SourceError(fmt::format("'{}' is not a number", text));
    return number;
}

std::vector<double> toNumbers(std::string_view text) {
    std::vector<double> numbers;
    for (const std::string& piece : split(text, " ,"))
        numbers.push_back(toNumber(piece));
    return numbers;
}

unsigned toColour(std::string_view text) {
    unsigned colour = 0;
    const char* end = text.data() + text.size();
    const bool isShort = text.size() == 4;
    if (!text.starts_with('#') || (!isShort && text.size() != 7) ||
        std::from_chars(text.data() + 1, end, colour, 16).ptr != end)
        throw SourceError(fmt::format("'{}' is not a colour", text));
    // Spreads the digits and doubles them: 0xabc becomes 0xa0b0c, and times 0x11 that is 0xaabbcc.
    return isShort ? ((colour & 0xf00) << 8 | (colour & 0xf0) << 4 | (colour & 0xf)) * 0x11 : colour;
}

std::string toText(double number) {
    if (!std::isfinite(number))
        throw SourceError("a formula has no finite value");
    // Four decimals hide rounding noise: the sine of 180 degrees comes out as 0.
    constexpr double Precision = 1e4;
    // Adding zero turns a negative zero into a plain one.
    return fmt::format("{}", std::round(number * Precision) / Precision + 0.0);
}

} // namespace baker
