// Registers the role components (master, its body, chasers, the crowd) by their level-data names.
#pragma once

namespace Orvo::Level::Role {

// Safe to call more than once.
void RegisterRoleComponents();

}  // namespace Orvo::Level::Role
