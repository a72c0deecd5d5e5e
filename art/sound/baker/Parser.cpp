/*
 * Reads a source line by line and builds the piece that the mixer plays. The first word of a line
 * selects the statement; the rest are settings, notes or a single value. Settings go through
 * tables that pair a name with a member and its range, and notes go to one staff for each part.
 * The staves share a score that holds the tempo and the phrases, so these must be given before the
 * notes that use them. The notes move from the staves into the parts only at the end.
 */
#include "Parser.h"

#include "Staff.h"
#include "Synth.h"

namespace sound {
namespace {

constexpr double STEPS_PER_BEAT = 4;

// Ties a setting's name to the member it fills and the range it must keep, so a new plain number
// needs just a row in a table.
template <typename Owner>
struct Setting {
    double Owner::*member;
    double low;
    double high;

    void apply(Owner& owner, const std::string& value) const { owner.*member = number(value, low, high); }
};

const std::map<std::string, Setting<Piece>> PIECE_SETTINGS{{"loudness", {&Piece::loudness, -40, -6}},
                                                           {"room", {&Piece::room, 0.1, 5}}};

const std::map<std::string, Setting<Placement>> PLACEMENT_SETTINGS{
    {"level", {&Placement::level, -40, 12}}, {"pan", {&Placement::pan, -1, 1}}, {"reverb", {&Placement::reverb, 0, 1}}};

const std::map<std::string, Setting<Layer>> LAYER_SETTINGS{{"at", {&Layer::at, 0, 10}},
                                                           {"length", {&Layer::length, 0.005, 10}},
                                                           {"attack", {&Layer::attack, 1e-4, 10}},
                                                           {"decay", {&Layer::decay, 0, 20}},
                                                           {"drive", {&Layer::drive, 0, 20}},
                                                           {"q", {&Layer::q, 0.1, 50}},
                                                           {"density", {&Layer::density, 1, 1e4}},
                                                           {"breath", {&Layer::breath, 0, 2}},
                                                           {"throat", {&Layer::throat, 0.5, 2}},
                                                           {"flutter", {&Layer::flutter, 0, 500}},
                                                           {"vibrato", {&Layer::vibrato, 0, 500}}};

const std::map<std::string, Generator> GENERATORS{{"sine", Generator::Sine},       {"saw", Generator::Saw},
                                                  {"metal", Generator::Metal},     {"noise", Generator::Noise},
                                                  {"crackle", Generator::Crackle}, {"voice", Generator::Voice}};

// Each value is checked by itself, so a curve may have any number of points: "880,440" gives two.
Curve curveOf(const std::string& text, double low, double high) {
    Curve curve;
    for (const std::string& word : split(text, ','))
        curve.push_back(number(word, low, high));
    return curve;
}

void set(Placement& placement, const std::string& name, const std::string& value) {
    lookUp(PLACEMENT_SETTINGS, name, "setting").apply(placement, value);
}

void set(Part& part, const std::string& name, const std::string& value) {
    // 128 is one more than a MIDI bank number can reach, because SoundFonts keep their drum kits
    // there.
    if (name == "bank")
        part.bank = static_cast<int>(number(value, 0, 128));
    else if (name == "program")
        part.program = static_cast<int>(number(value, 0, 127));
    else if (name == "damp")
        part.damp = number(value, 1, 100);
    else
        set(part.placement, name, value);
}

// Names that are not the layer's own fall through to the placement, whose table has the last word
// and rejects an unknown one. That is why the layer's table is asked with contains first and not
// with lookUp.
void set(Layer& layer, const std::string& name, const std::string& value) {
    if (name == "pitch") {
        layer.pitch = curveOf(value, 20, 16000);
    } else if (name == "partials") {
        layer.partials = curveOf(value, 0.1, 40);
    } else if (name == "vowels") {
        // Checked here, while the line is still known, so that the message can point to it.
        if (!isPronounceable(value))
            throw std::runtime_error("unknown vowels '" + value + "'");
        layer.vowels = value;
    } else if (LAYER_SETTINGS.contains(name)) {
        LAYER_SETTINGS.at(name).apply(layer, value);
    } else {
        set(layer.placement, name, value);
    }
}

template <typename Owner>
void setAll(Owner& owner, const Words& settings) {
    for (const std::string& setting : settings) {
        const Words sides = split(setting, '=');
        // The type of the owner picks the overload, so parts and layers share this loop.
        if (sides.size() != 2)
            throw std::runtime_error("'" + setting + "' is not name=value");
        set(owner, sides[0], sides[1]);
    }
}

std::string takeFirst(Words& words) {
    if (words.empty())
        throw std::runtime_error("the line is unfinished");
    std::string first = words.front();
    words.erase(words.begin());
    return first;
}

const std::string& only(const Words& words) {
    if (words.size() != 1)
        throw std::runtime_error("expected one value");
    return words.front();
}

/// Builds a piece from its statements, one line at a time.
class Parser {
public:
    // The words are a copy because takeFirst removes the keyword, leaving just the arguments. A
    // word that ends in a colon, such as "horn:", is looked up as a part, which must have been
    // declared on an earlier line. A keyword that matches nothing else is taken for a setting of
    // the whole piece, and that lookup reports the unknown ones.
    void read(Words words) {
        const std::string keyword = takeFirst(words);
        if (keyword.ends_with(':'))
            lookUp(m_Staves, keyword.substr(0, keyword.size() - 1), "part").read(words, m_Score);
        else if (GENERATORS.contains(keyword))
            addLayer(GENERATORS.at(keyword), words);
        else if (keyword == "part")
            addPart(words);
        else if (keyword == "phrase")
            addPhrase(words);
        else if (keyword == "bar")
            moveToBar(number(only(words), 1, 999));
        else if (keyword == "tempo")
            m_Score.secondsPerStep = 60 / (number(only(words), 20, 400) * STEPS_PER_BEAT);
        else if (keyword == "loop")
            m_LoopBars = number(only(words), 1, 999);
        else
            lookUp(PIECE_SETTINGS, keyword, "statement").apply(m_Piece, only(words));
    }

    Piece finish() {
        // Every part has a staff of its name, since addPart makes both. Without a loop statement
        // the bars are 0, and so is the length, which marks a sound that plays once.
        for (Part& part : m_Piece.parts)
            part.notes = m_Staves.at(part.name).notes();
        m_Piece.loopLength = m_LoopBars * Score::STEPS_PER_BAR * m_Score.secondsPerStep;
        return m_Piece;
    }

private:
    void addLayer(Generator generator, const Words& settings) {
        Layer& layer = m_Piece.layers.emplace_back();
        layer.generator = generator;
        setAll(layer, settings);
        // Settings come in any order, so the two can be compared only after all are read. A
        // default counts too: a short length may need a shorter attack.
        if (layer.attack >= layer.length)
            throw std::runtime_error("the attack outlasts the layer");
    }

    void addPart(Words words) {
        Part& part = m_Piece.parts.emplace_back();
        part.name = takeFirst(words);
        // The staff is made here, even for a part that never gets a note, and a name already in
        // the map is refused.
        if (!m_Staves.try_emplace(part.name).second)
            throw std::runtime_error("a second part '" + part.name + "'");
        setAll(part, words);
    }

    /// Naming a phrase again continues it, so that a long one can span lines.
    void addPhrase(Words words) {
        // The words are stored before they are tried out, so a phrase that names itself is found
        // and runs into the depth limit. The trial covers the whole phrase so far, as its bar
        // lines count from its start.
        Words& phrase = m_Score.phrases[takeFirst(words)];
        phrase.insert(phrase.end(), words.begin(), words.end());
        Staff().read(phrase, m_Score); // A slip is reported on its own line, not where the phrase is used.
    }

    void moveToBar(double bar) {
        // Only the staves that exist by now are moved; a part declared further down is not
        // affected.
        for (auto& [name, staff] : m_Staves)
            staff.moveToBar(bar);
    }

    Piece m_Piece;
    Score m_Score;
    std::map<std::string, Staff> m_Staves;
    double m_LoopBars = 0;
};

} // namespace

Piece parse(std::istream& text, const std::string& fileName) {
    Parser parser;
    int lineNumber = 1;
    // The number goes up for blank lines too, so it matches what an editor shows.
    for (std::string line; std::getline(text, line); ++lineNumber) {
        try {
            if (const Words words = wordsOf(line); !words.empty())
                parser.read(words);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(fileName + ":" + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    return parser.finish();
}

} // namespace sound
