#pragma once

// The kind of action an operator prompt asks for. The prompt list passes any
// value through unchanged; these are the ones the engine posts.
using PromptType = int;

constexpr PromptType OpticsModePrompt = 0;
constexpr PromptType GasModePrompt = 1;
