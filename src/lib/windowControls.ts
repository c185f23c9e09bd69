// The frameless main window's own title-bar operations, through the shell's
// window commands.
import { invoke } from './native';

export const WINDOW_COMMANDS = {
  startDragging: 'plugin:window|start_dragging',
  minimize: 'plugin:window|minimize',
  toggleMaximize: 'plugin:window|toggle_maximize',
  close: 'plugin:window|close',
} as const;

export type WindowOperation = keyof typeof WINDOW_COMMANDS;

export function windowOperation(operation: WindowOperation): Promise<void> {
  return invoke<void>(WINDOW_COMMANDS[operation]);
}
