#pragma once
// Registers the framework's component types and enumerations with the type registry, so that
// scenes can place them and store their enumeration numbers. Safe to call more than once.
namespace OrvGameBase {

void RegisterFrameworkTypes();

}  // namespace OrvGameBase
