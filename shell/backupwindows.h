#pragma once
// Registers the backup and restore windows with the menu and toolbar dispatch.
void registerBackupWindows();
