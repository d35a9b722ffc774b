#pragma once

#include <QMetaType>

// The kind of action an operator prompt asks for. The prompt list passes any
// value through unchanged; these are the ones the engine posts.
enum class PromptType : int { OpticsModePrompt = 0, GasModePrompt = 1 };
Q_DECLARE_METATYPE(PromptType)
