// The program's whole state back where a run starts.
#pragma once

namespace shell {

// Resets, module by module, the emulated PC, the console and its line
// input, the file layer's error state, the toolkit's shared state, the label
// lines and the address table.  Every test and fuzz run starts from here.
void ResetProgramState();

}  // namespace shell
