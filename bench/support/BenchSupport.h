#pragma once
// Shared helpers of the benchmark programs.
