#pragma once

// Hands memory freed by the program back to the system, so that the
// process shrinks when the log lets a large text go. Freed blocks below the
// top of the heap otherwise stay with the process until reused.
void ReturnFreedMemory();
