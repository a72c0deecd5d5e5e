#pragma once

#include "engine/scene/Sprite.h"

namespace engine {

/// An image that shows only a part of its width, from the end that stays.
class ProgressBar : public Sprite {
public:
    enum class FixedEnd { Left, Right };

    ProgressBar(const std::string& image, FixedEnd fixedEnd) : Sprite(image), m_fixedEnd(fixedEnd) {}

    /// Drawn held within 0 and 100.
    float percent = 0;

protected:
    Quad quad(const Transform& toScreen) const override;

private:
    FixedEnd m_fixedEnd;
};

} // namespace engine
