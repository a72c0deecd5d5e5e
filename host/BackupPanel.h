#pragma once

#include "host/Panel.h"

namespace host {

/// Puts a panel on the screen.
using ShowPanel = std::function<void(engine::Ref<Panel>)>;

/// Asks whether to save the progress to this backup file or to load it from there, and sees either through.
engine::Ref<Panel> backupPanel(const std::string& file, const ShowPanel& show);

} // namespace host
