#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Quillbox developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader's view of a running Quillbox, through AT-SPI (python3-pyatspi), as a list of steps.

    accessibility_walk.py APPLICATION STEP...

Each step is one argument, its fields separated by '|':

    tree                          print the application's shown accessible objects: role, name, description, actions
    expect|ROLE|NAME              a shown object with this role and name exists (waited for)
    gone|ROLE|NAME                no shown object has this role and name any more (waited for)
    describes|ROLE|NAME|TEXT      the object's description contains TEXT
    offers|ROLE|NAME|A,B,...      the object offers these actions (among others)
    do|ROLE|NAME|ACTION           performs one of the object's actions, through the action interface
    explains|ROLE|NAME|ACTION|TEXT  the action's description, what a screen reader reads in the user's language, is TEXT
    listen                        from now on, notes every notification that shows
    announced|NAME                a notification named NAME showed once, and has gone again (waited for)

ROLE is AT-SPI's role name ("push button", "list item", "dialog"); ACTION is an action's own name, the same in
every language ("Press", "Delete"). Waits end on what they wait for, or fail after
--timeout seconds (60 by default; the machine may be slow). The first failing step ends the walk with status 1 and
says why on stderr; the tree goes to stdout.
"""

import argparse
import sys
import time

import pyatspi
from gi.repository import GLib


class WalkFailed(Exception):
    pass


class Walker:
    def __init__(self, application, timeout):
        self.application_name = application
        self.timeout = timeout
        self.announcements = []  # [name, shown count, gone]
        self.listening = False

    # --- Waiting: the events of the accessibility bus are handled while polling ---

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait_for(self, condition, what):
        deadline = time.monotonic() + self.timeout
        while True:
            self.pump()
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise WalkFailed(f"gave up waiting for {what}")
            time.sleep(0.05)

    # --- The tree ---

    def application(self):
        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.name == self.application_name:
                    return app
            return None

        return self.wait_for(find, f"the application {self.application_name!r} on the accessibility bus")

    @staticmethod
    def shown(node):
        try:
            return node.getState().contains(pyatspi.STATE_VISIBLE)
        except Exception:  # an object that went away while we looked
            return False

    def nodes(self, node=None, depth=0):
        """The shown objects below `node` (the application's windows by default), depth first, with their depth."""
        if node is None:
            node = self.application()
        for index in range(node.childCount):
            try:
                child = node.getChildAtIndex(index)
            except Exception:
                continue
            if child is None or not self.shown(child):
                continue
            yield child, depth
            yield from self.nodes(child, depth + 1)

    def find(self, role, name):
        for node, _ in self.nodes():
            try:
                if node.getRoleName() == role and node.name == name:
                    return node
            except Exception:
                continue
        return None

    def expect(self, role, name):
        return self.wait_for(lambda: self.find(role, name), f"a {role} named {name!r}")

    @staticmethod
    def actions(node):
        try:
            action = node.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(index) for index in range(action.nActions)]

    def tree(self):
        lines = []
        for node, depth in self.nodes():
            line = f"{'  ' * depth}{node.getRoleName()} \"{node.name}\""
            if node.description:
                line += f" ({node.description})"
            actions = [name for name in self.actions(node) if name != "SetFocus"]
            if actions:
                line += f" [{', '.join(actions)}]"
            lines.append(line)
        return lines

    # --- Steps ---

    def do(self, role, name, action_name):
        node = self.expect(role, name)
        action = node.queryAction()
        for index in range(action.nActions):
            if action.getName(index) == action_name:
                if not action.doAction(index):
                    raise WalkFailed(f"{role} {name!r} refused {action_name}")
                return
        raise WalkFailed(f"{role} {name!r} offers {self.actions(node)}, not {action_name}")

    # Qt's bridge has no localized action names (GetLocalizedName is not answered): the description is what is
    # read out in the user's language.
    def explains(self, role, name, action_name, text):
        node = self.expect(role, name)
        action = node.queryAction()
        for index in range(action.nActions):
            if action.getName(index) == action_name:
                said = action.getDescription(index)
                if said != text:
                    raise WalkFailed(f"{role} {name!r} describes {action_name} as {said!r}, not {text!r}")
                return
        raise WalkFailed(f"{role} {name!r} offers {self.actions(node)}, not {action_name}")

    def on_showing(self, event):
        try:
            if event.source.getRoleName() != "notification":
                return
            name = event.source.name
        except Exception:
            return
        if event.detail1:
            for entry in self.announcements:
                if entry[0] == name and not entry[2]:
                    entry[1] += 1
                    return
            self.announcements.append([name, 1, False])
        else:
            for entry in self.announcements:
                if entry[0] == name:
                    entry[2] = True

    def listen(self):
        if not self.listening:
            pyatspi.Registry.registerEventListener(self.on_showing, "object:state-changed:showing")
            self.listening = True

    def announced(self, name):
        entry = self.wait_for(
            lambda: next((entry for entry in self.announcements if entry[0] == name and entry[2]), None),
            f"the notification {name!r} to show and go",
        )
        if entry[1] != 1:
            raise WalkFailed(f"the notification {name!r} was announced {entry[1]} times")

    def run(self, step):
        verb, *fields = step.split("|")
        if verb == "tree":
            self.application()
            print("\n".join(self.tree()), flush=True)
        elif verb == "expect":
            self.expect(*fields)
        elif verb == "gone":
            self.wait_for(lambda: self.find(*fields) is None, f"the {fields[0]} {fields[1]!r} to go")
        elif verb == "describes":
            role, name, text = fields
            node = self.expect(role, name)
            if text not in node.description:
                raise WalkFailed(f"{role} {name!r} is described as {node.description!r}, without {text!r}")
        elif verb == "offers":
            role, name, wanted = fields
            offered = self.actions(self.expect(role, name))
            missing = [action for action in wanted.split(",") if action not in offered]
            if missing:
                raise WalkFailed(f"{role} {name!r} offers {offered}, not {missing}")
        elif verb == "do":
            self.do(*fields)
        elif verb == "explains":
            self.explains(*fields)
        elif verb == "listen":
            self.listen()
        elif verb == "announced":
            self.announced(*fields)
        else:
            raise WalkFailed(f"unknown step {step!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("application")
    parser.add_argument("steps", nargs="+")
    arguments = parser.parse_args()
    walker = Walker(arguments.application, arguments.timeout)
    for step in arguments.steps:
        try:
            walker.run(step)
        except WalkFailed as failure:
            print(f"step {step!r}: {failure}", file=sys.stderr)
            print("the tree at the failure:\n" + "\n".join(walker.tree()), file=sys.stderr)
            return 1
    if walker.listening:
        pyatspi.Registry.deregisterEventListener(walker.on_showing, "object:state-changed:showing")
    return 0


if __name__ == "__main__":
    sys.exit(main())
