/*
 * Walks the source elements recursively and appends what they expand to onto an output list,
 * leaving the sources unchanged. expandElement decides for each element: a failed condition drops
 * it, a template name runs its directive, a defined shape is used, and the rest is copied with its
 * formulas filled in. Variables live in a chain of Scope objects, while shapes, the current slot,
 * the dice and the instance count are shared by the whole walk. Dice are rolled as attributes are
 * filled in, so the order of evaluation is part of the result.
 */
#include "Expander.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace baker {
namespace {

// Counts levels of the walk, to which copied elements, shapes, slots and loops add as well as
// includes.
constexpr int MaxNesting = 80;

/// Attributes of an <include> or of a shape's use that go on the group around it.
constexpr std::string_view GroupAttributes[] = {"transform", "opacity", "filter", "clip-path", "mask", "style", "id"};

fs::path fileOf(const Element& element) {
    return element.where.substr(0, element.where.rfind(':'));
}

double numberOr(const Element& element, std::string_view attribute, double otherwise) {
    const auto* value = element.find(attribute);
    return value ? toNumber(*value) : otherwise;
}

std::vector<double> numbersOr(const Element& element, std::string_view attribute,
                              const std::vector<double>& otherwise) {
    const auto* value = element.find(attribute);
    auto numbers = value ? toNumbers(*value) : otherwise;
    if (numbers.size() != otherwise.size())
        throw SourceError(fmt::format("'{}' takes {} numbers", attribute, otherwise.size()));
    return numbers;
}

class Expander {
public:
    Expander(const Recipe& recipe, Library& library)
        : m_recipe(recipe), m_library(library), m_globals{&library.palette(),
                                                          {{"W", toText(recipe.width)},
                                                           {"H", toText(recipe.height)},
                                                           {"lang", std::string(recipe.language)}}} {}

    Element run() {
        const Element& source = m_library.drawing(m_recipe.source);
        Scope scope{&m_globals, m_recipe.parameters};
        std::vector<Element> content;
        // Comes first, so that its variables and shapes are known to the source and anything it
        // draws lies beneath.
        expandChildren(m_library.drawing(m_library.root() / "common.svg"), scope, content);
        expandChildren(source, scope, content);

        // Evaluated after the children, so the root's attributes can use variables that the
        // drawing itself sets.
        Element root = evaluate(source, scope);
        root.children = std::move(content);
        if (!root.find("viewBox"))
            root.set("viewBox", fmt::format("0 0 {} {}", m_recipe.width, m_recipe.height));
        root.set("xmlns", "http://www.w3.org/2000/svg");
        root.set("width", toText(m_recipe.width));
        root.set("height", toText(m_recipe.height));
        root.set("color-interpolation-filters", "sRGB");
        return root;
    }

private:
    using Output = std::vector<Element>;
    using Directive = void (Expander::*)(const Element&, Scope&, Output&);

    /// The children that a shape was given, for its <slot/>, and the surroundings they were written in.
    struct Slot {
        const Element* use = nullptr;
        const Scope* scope = nullptr;
        const Slot* outer = nullptr;
    };

    void expandChildren(const Element& parent, Scope& scope, Output& output) {
        if (++m_nesting > MaxNesting)
            throw SourceError("a drawing includes itself");
        for (const Element& child : parent.children)
            blame(child.where, [&] { expandElement(child, scope, output); });
        --m_nesting;
    }

    void expandElement(const Element& element, Scope& scope, Output& output) {
        static const std::map<std::string_view, Directive> directives = {
            {"", &Expander::text},           {"let", &Expander::let},         {"param", &Expander::param},
            {"poses", &Expander::poses},     {"define", &Expander::define},   {"slot", &Expander::slot},
            {"import", &Expander::import},   {"include", &Expander::include}, {"repeat", &Expander::repeat},
            {"scatter", &Expander::scatter}, {"caption", &Expander::caption},
        };
        // Tested before anything else is evaluated, so a dropped element rolls no dice beyond
        // those in its condition.
        if (const auto* condition = element.find("if"); condition && !holds(fill(*condition, scope), scope))
            return;
        // Directives come first, so a shape named like one is not reached; a shape does replace an
        // SVG element of its name.
        if (const auto directive = directives.find(element.name); directive != directives.end())
            (this->*directive->second)(element, scope, output);
        else if (m_shapes.contains(element.name))
            useShape(element, scope, output);
        else
            copy(element, scope, output);
    }

    std::string fill(std::string_view text, const Scope& scope) { return substitute(text, scope, m_dice); }

    /// The element without its children, with its attributes filled in and its joint turned.
    Element evaluate(const Element& element, const Scope& scope) {
        Element result{.name = element.name};
        for (const auto& [name, value] : element.attributes)
            if (name != "if")
                result.attributes.emplace_back(name, fill(value, scope));
        // The joint names a variable, such as one set by poses; if there is none, jointTransform
        // gets an empty setting. The turn goes behind an existing transform, so SVG applies it to
        // the element first.
        if (const auto joint = result.take("joint")) {
            const std::string* setting = scope.find(*joint);
            const std::string turn = jointTransform(setting ? *setting : "", result.require("pivot"));
            result.set("transform", result.take("transform").value_or("") + " " + turn);
            result.take("pivot");
        }
        return result;
    }

    /// Makes the group for an <include> or a shape's use; its other attributes become variables of `inner`.
    Element openGroup(const Element& use, const Scope& scope, Scope& inner) {
        Element group{.name = "g"};
        // Naming the member directly keeps the temporary element alive during the loop.
        for (auto& [name, value] : evaluate(use, scope).attributes) {
            if (std::ranges::count(GroupAttributes, name) > 0)
                group.set(name, std::move(value));
            else
                inner.variables[name] = std::move(value);
        }
        return group;
    }

    /// Expands `body` with ids of its own, unless it says ids="public".
    /// A bare group is left out, as a clip path or a gradient cannot hold one.
    void emit(Element group, const Element& body, Scope& scope, Output& output) {
        Element content;
        expandChildren(body, scope, content.children);
        // Numbered after the expansion, so inner instances already have their suffix and keep it,
        // while references from them to ids further out wait for the outer call. Any `ids`
        // attribute on the body switches this off.
        if (!body.find("ids"))
            makeIdsPrivate(content, ++m_instances);
        if (group.attributes.empty()) {
            std::ranges::move(content.children, std::back_inserter(output));
        } else {
            group.children = std::move(content.children);
            output.push_back(std::move(group));
        }
    }

    void copy(const Element& element, Scope& scope, Output& output) {
        Element result = evaluate(element, scope);
        Scope inner{&scope};
        expandChildren(element, inner, result.children);
        output.push_back(std::move(result));
    }

    void text(const Element& element, Scope& scope, Output& output) {
        output.push_back({.text = fill(element.text, scope)});
    }

    void let(const Element& element, Scope& scope, Output&) {
        // Stored one by one, so a later attribute can use an earlier one: a="2" b="$(a+0.5)" makes
        // b 2.5.
        for (const auto& [name, value] : element.attributes)
            if (name != "if")
                scope.variables[name] = fill(value, scope);
    }

    // Sets defaults. It looks only in the innermost scope, so a value passed in wins, but a
    // variable of the same name further out does not.
    void param(const Element& element, Scope& scope, Output&) {
        for (const auto& [name, value] : element.attributes)
            if (name != "if" && name != "tag" && !scope.variables.contains(name))
                scope.variables[name] = fill(value, scope);
    }

    void poses(const Element& element, Scope& scope, Output&) {
        const Poses& table = m_library.poses(sourceOf(element, scope));
        // Values already set in this scope win, so a single joint of a pose can be overridden; the
        // table's value is still filled in and may roll dice.
        for (const auto& [name, value] : table.resolve(scope.require("pose")))
            scope.variables.try_emplace(name, fill(value, scope));
    }

    // Keeps a pointer into the library's drawing, which must stay in place while this Expander
    // runs. A later definition of the same tag replaces the earlier one.
    void define(const Element& element, Scope&, Output&) { m_shapes[element.require("tag")] = &element; }

    // The body sees the caller's variables, since its scope hangs on the caller's and not on the
    // place of the definition. Attributes of the use are stored before param runs, so they beat
    // the defaults written on the definition.
    void useShape(const Element& element, Scope& scope, Output& output) {
        const Element& shape = *m_shapes.at(element.name);
        Scope inner{&scope};
        Element group = openGroup(element, scope, inner);
        param(shape, inner, output);
        // Lives in this call's frame, so m_slot must be set back before returning.
        const Slot given{&element, &scope, m_slot};
        m_slot = &given;
        emit(std::move(group), shape, inner, output);
        m_slot = given.outer;
    }

    void slot(const Element&, Scope&, Output& output) {
        if (!m_slot)
            throw SourceError("<slot/> belongs inside a <define>");
        // While the given children expand, the outer slot is current: a slot element among them
        // means the children of the enclosing shape. Without this step it would expand itself
        // until MaxNesting.
        const Slot* given = std::exchange(m_slot, m_slot->outer);
        // The children were written at the use, so they see its variables and not those of the
        // shape.
        Scope inner{given->scope};
        expandChildren(*given->use, inner, output);
        m_slot = given;
    }

    fs::path sourceOf(const Element& element, const Scope& scope) {
        return m_library.locate(fill(element.require("src"), scope), fileOf(element));
    }

    // Runs in the caller's scope, so variables and shapes of the imported drawing stay known, and
    // its ids are not made private here.
    void import(const Element& element, Scope& scope, Output& output) {
        expandChildren(m_library.drawing(sourceOf(element, scope)), scope, output);
    }

    void include(const Element& element, Scope& scope, Output& output) {
        // Apart from the globals, the drawing sees the attributes passed to it, but not the
        // caller's variables.
        Scope inner{&m_globals};
        Element group = openGroup(element, scope, inner);
        // Shapes of the caller can be used inside, but those defined there are dropped afterwards.
        const auto shapes = m_shapes;
        emit(std::move(group), m_library.drawing(sourceOf(element, scope)), inner, output);
        m_shapes = shapes;
    }

    /// Runs `work` on the dice that the element's seed names, if it has one.
    void withSeed(const Element& settings, auto work) {
        const auto* seed = settings.find("seed");
        if (!seed)
            return work();
        // The outer dice are put back later, so changes within a seeded element do not shift the
        // rolls after it.
        const Dice outer = std::exchange(m_dice, Dice(static_cast<unsigned>(toNumber(*seed))));
        work();
        m_dice = outer;
    }

    void repeat(const Element& element, Scope& scope, Output& output) {
        Element settings = evaluate(element, scope);
        const auto items = split(settings.take("in").value_or(""), " ");
        const auto names = split(settings.take("as").value_or("i"), " ,");
        const auto count = items.empty() ? static_cast<int>(toNumber(settings.require("count"))) : std::ssize(items);
        withSeed(settings, [&] {
            for (int i = 0; i < count; ++i) {
                // `t` runs from 0 to 1: five passes give 0, 0.25, 0.5, 0.75 and 1, and a single
                // pass gives 0. `i` is the index unless `as` names it, as it does by default, and
                // then a list's own value replaces it.
                Scope inner{&scope, {{"i", toText(i)}, {"t", toText(count > 1 ? i / (count - 1.0) : 0)}}};
                // An item red,3 with the names colour,size sets two variables; without a list the
                // index is the one value, so a second name is an error.
                const auto values = items.empty() ? std::vector{toText(i)} : split(items[i], ",");
                if (values.size() != names.size())
                    throw SourceError(fmt::format("item {} does not have {} values", i + 1, names.size()));
                for (std::size_t n = 0; n < names.size(); ++n)
                    inner.variables[names[n]] = values[n];
                emit({}, element, inner, output);
            }
        });
    }

    void scatter(const Element& element, Scope& scope, Output& output) {
        const Element settings = evaluate(element, scope);
        const auto area = numbersOr(settings, "area", {0, 0, 1.0 * m_recipe.width, 1.0 * m_recipe.height});
        const auto scale = numbersOr(settings, "scale", {1, 1});
        const auto angle = numbersOr(settings, "rotate", {0, 0});
        withSeed(settings, [&] {
            std::vector<std::pair<double, double>> places(static_cast<std::size_t>(numberOr(settings, "count", 1)));
            for (auto& [y, x] : places) {
                x = m_dice.between(area[0], area[0] + area[2]);
                y = m_dice.between(area[1], area[1] + area[3]);
            }
            std::ranges::sort(places); // Lower is nearer, so it is drawn later.
            for (int i = 0; const auto& [y, x] : places) {
                Scope inner{&scope, {{"i", toText(i++)}, {"x", toText(x)}, {"y", toText(y)}}};
                // A statement of its own, as C++ leaves the order of argument evaluation open and
                // the turn must be rolled before the scale.
                const double turn = m_dice.between(angle[0], angle[1]);
                Element group{.name = "g"};
                group.set("transform", fmt::format("translate({:.2f} {:.2f}) rotate({:.1f}) scale({:.3f})", x, y, turn,
                                                   m_dice.between(scale[0], scale[1])));
                emit(std::move(group), element, inner, output);
            }
        });
    }

    void caption(const Element& element, Scope& scope, Output& output) {
        Element result = evaluate(element, scope);
        result.where = element.where;
        // Without a key, the text attribute written in the drawing stands.
        if (const auto key = result.take("key"); key && !key->empty())
            result.set("text", m_library.caption(*key, m_recipe.language));
        result.set("font", m_library.fontFile(result.take("font").value_or("display"), m_recipe.language));
        output.push_back(std::move(result));
    }

    const Recipe& m_recipe;
    Library& m_library;
    const Scope m_globals;
    std::map<std::string, const Element*> m_shapes;
    const Slot* m_slot = nullptr;
    Dice m_dice;
    int m_instances = 0;
    int m_nesting = 0;
};

} // namespace

Element expand(const Recipe& recipe, Library& library) {
    // A new Expander for each call starts shapes, dice and instance numbers afresh. Mistakes
    // outside any child, such as in the root's attributes, are blamed on the recipe.
    return blame(recipe.where, [&] { return Expander(recipe, library).run(); });
}

} // namespace baker
