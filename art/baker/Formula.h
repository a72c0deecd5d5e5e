#pragma once

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace baker {

using Variables = std::map<std::string, std::string, std::less<>>;

/// The names that a piece of a drawing can see: its own, then those of the scopes around it.
struct Scope {
    const Scope* outer = nullptr;
    Variables variables{};

    const std::string* find(std::string_view name) const;
    const std::string& require(std::string_view name) const;
};

/// Random numbers that are the same on every machine, which the standard distributions do not promise.
class Dice {
public:
    explicit Dice(unsigned seed = 1) : m_engine(seed) {}
    double between(double low, double high);

private:
    std::mt19937 m_engine;
};

/// Replaces each $name, ${name} and $(formula) in `text`.
std::string substitute(std::string_view text, const Scope& scope, Dice& dice);

/// Tests "name", "name=a,b" or "name!=a,b"; several, separated by spaces, must all hold.
bool holds(std::string_view condition, const Scope& scope);

double toNumber(std::string_view text);
std::vector<double> toNumbers(std::string_view text);
/// "#rgb" or "#rrggbb" as 0xrrggbb.
unsigned toColour(std::string_view text);
std::string toText(double number);

} // namespace baker
