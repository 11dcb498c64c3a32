// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// `quillbox mcp` against the official MCP TypeScript SDK's client (pinned in package.json), over stdio, in a home of
// its own: listing a 250-prompt library page by page, getting prompts with and without arguments (the same text as
// `quillbox render`), completion, list_changed when the file changes (also when the app writes it), and malformed
// messages sent raw, after which the server keeps serving. Run by ctest (tests/cli/CMakeLists.txt) with
// QUILLBOX_BINARY naming the binary.

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createHash, randomUUID } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { LATEST_PROTOCOL_VERSION, PromptListChangedNotificationSchema } from '@modelcontextprotocol/sdk/types.js';

const binary = process.env.QUILLBOX_BINARY;
assert.ok(binary, 'QUILLBOX_BINARY names the quillbox binary');

// Waits for events, never for a time: a shared machine may be slow, and only the awaited event ends a wait.
const eventTimeout = 120_000;

const sandboxes = [];
after(() => {
    for (const folder of sandboxes)
        fs.rmSync(folder, { recursive: true, force: true });
});

// HOME and every XDG folder in a temporary folder: a run never sees the user's library or running Quillbox.
function sandbox() {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'quillbox-mcp-'));
    sandboxes.push(root);
    for (const folder of ['home', 'data', 'config', 'cache', 'state', 'runtime'])
        fs.mkdirSync(path.join(root, folder), { mode: 0o700 });
    const env = {
        PATH: process.env.PATH,
        HOME: path.join(root, 'home'),
        XDG_DATA_HOME: path.join(root, 'data'),
        XDG_CONFIG_HOME: path.join(root, 'config'),
        XDG_CACHE_HOME: path.join(root, 'cache'),
        XDG_STATE_HOME: path.join(root, 'state'),
        XDG_RUNTIME_DIR: path.join(root, 'runtime'),
        QT_QPA_PLATFORM: 'offscreen',
    };
    return { root, env, file: path.join(root, 'data', 'Quillbox', 'prompts.json') };
}

function writeLibrary(place, prompts) {
    fs.mkdirSync(path.dirname(place.file), { recursive: true });
    const document = {
        prompts: prompts.map((p) => ({ body: p.body, createdAt: 7e8, id: p.id, title: p.title, updatedAt: 7e8 })),
        schemaVersion: 2,
    };
    // Replaced by rename, as editors and sync tools do.
    const temporary = `${place.file}.${process.pid}.tmp`;
    fs.writeFileSync(temporary, JSON.stringify(document, null, 2));
    fs.renameSync(temporary, place.file);
}

function prompt(title, body) {
    return { id: randomUUID().toUpperCase(), title, body };
}

// 250 prompts: repeated titles, titles with nothing ASCII in them, Unicode variable names, bodies of several lines.
function largeLibrary() {
    const prompts = [
        prompt('Explain this code', 'Explain {{file}}, focusing on {{topic}}.\nStart with the overall flow.'),
        prompt('Grüße 🎉', 'Hallo {{名前}}, schön dich zu sehen! {{ 名前 }} again.'),
        prompt('日本語のレビュー', '変更を確認してください: {{file}}'),
    ];
    for (let i = prompts.length; i < 250; ++i) {
        const title = i % 40 === 0 ? 'Review' : `Prompt ${i} – Überprüfung`;
        const body = i % 3 === 0 ? `Line one of ${i}\nThen {{file}} and {{goal_${i % 7}}}.` : `Plain body ${i}.`;
        prompts.push(prompt(title, body));
    }
    return prompts;
}

function run(place, args, input) {
    const result = spawnSync(binary, args, { env: place.env, input: input ?? '', encoding: 'utf8' });
    return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

async function connect(place, onListChanged) {
    const transport = new StdioClientTransport({ command: binary, args: ['mcp'], env: place.env, stderr: 'pipe' });
    const client = new Client({ name: 'quillbox-test', version: '1.0.0' });
    if (onListChanged)
        client.setNotificationHandler(PromptListChangedNotificationSchema, onListChanged);
    await client.connect(transport);
    return client;
}

async function listAll(client) {
    const pages = [];
    let cursor;
    do {
        const page = await client.listPrompts(cursor === undefined ? {} : { cursor });
        pages.push(page.prompts);
        cursor = page.nextCursor;
    } while (cursor !== undefined);
    return pages;
}

// A promise for the next list_changed notification, and the handler that settles it.
function listChangedWatch() {
    let notify;
    let next = new Promise((resolve) => (notify = resolve));
    return {
        handler: () => {
            notify();
            next = new Promise((resolve) => (notify = resolve));
        },
        next: () => next,
    };
}

test('initialize: the server names itself and offers prompts with list_changed', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    writeLibrary(place, largeLibrary());
    const client = await connect(place);
    try {
        assert.equal(client.getServerVersion().name, 'quillbox');
        assert.match(client.getServerVersion().version, /^\d+\.\d+\.\d+$/);
        assert.deepEqual(client.getServerCapabilities().prompts, { listChanged: true });
        assert.ok(client.getServerCapabilities().completions);
        await client.ping();
    } finally {
        await client.close();
    }
});

test('prompts/list: every prompt, in pages of at most 100, named as `quillbox list --json` names them', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    const library = largeLibrary();
    writeLibrary(place, library);
    const client = await connect(place);
    try {
        const pages = await listAll(client);
        assert.deepEqual(pages.map((page) => page.length), [100, 100, 50]);
        const listed = pages.flat();

        const command = run(place, ['list', '--json']);
        assert.equal(command.status, 0, command.stderr);
        const entries = JSON.parse(command.stdout);
        assert.deepEqual(listed.map((p) => p.name), entries.map((e) => e.name));
        assert.equal(new Set(listed.map((p) => p.name)).size, library.length, 'names are unique');
        assert.deepEqual(listed.map((p) => p.title), library.map((p) => p.title));
        assert.deepEqual(
            listed.map((p) => p.arguments.map((a) => a.name)),
            entries.map((e) => e.variables),
        );
        for (const p of listed)
            assert.ok(p.arguments.every((a) => a.required === false));

        assert.equal(listed[0].name, 'explain-this-code');
        assert.equal(listed[0].description, 'Explain {{file}}, focusing on {{topic}}.');
        assert.deepEqual(listed[0].arguments.map((a) => a.name), ['file', 'topic']);
        assert.equal(listed[1].name, 'grusse');
        assert.deepEqual(listed[1].arguments.map((a) => a.name), ['名前']);
        const hash = createHash('sha256').update('日本語のレビュー', 'utf8').digest('hex').slice(0, 8);
        assert.equal(listed[2].name, `prompt-${hash}`);
        // Repeated titles: the first keeps the slug, the next ones get -2, -3, ...
        const reviews = listed.filter((p) => p.title === 'Review').map((p) => p.name);
        assert.deepEqual(reviews, ['review', 'review-2', 'review-3', 'review-4', 'review-5', 'review-6']);
    } finally {
        await client.close();
    }
});

test('prompts/get: the text `quillbox render` prints, with and without arguments', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    writeLibrary(place, largeLibrary());
    const client = await connect(place);
    try {
        const cases = [
            { name: 'explain-this-code', position: '1', args: { file: 'src/main.cpp', topic: 'ownership' } },
            { name: 'explain-this-code', position: '1', args: {} },
            { name: 'explain-this-code', position: '1', args: { file: 'only/this.cpp' } },
            { name: 'grusse', position: '2', args: { 名前: 'Zoë {{file}} «ü» 🚀\n$(not a shell)' } },
            { name: 'review-2', position: '81', args: {} },
        ];
        for (const { name, position, args } of cases) {
            const result = await client.getPrompt({ name, arguments: args });
            assert.equal(result.messages.length, 1);
            assert.equal(result.messages[0].role, 'user');
            assert.equal(result.messages[0].content.type, 'text');
            const sets = Object.entries(args).flatMap(([key, value]) => ['--set', `${key}=${value}`]);
            const rendered = run(place, ['render', position, ...sets]);
            assert.equal(rendered.status, 0, rendered.stderr);
            assert.equal(result.messages[0].content.text + '\n', rendered.stdout, `${name} ${JSON.stringify(args)}`);
        }
        const filled = await client.getPrompt({ name: 'grusse', arguments: { 名前: 'Welt' } });
        assert.equal(filled.messages[0].content.text, 'Hallo Welt, schön dich zu sehen! Welt again.');
        const untouched = await client.getPrompt({ name: 'explain-this-code' });
        assert.equal(untouched.messages[0].content.text, 'Explain {{file}}, focusing on {{topic}}.\nStart with the overall flow.');
    } finally {
        await client.close();
    }
});

test('prompts/get of an unknown name, and completion of names it never saw, are -32602', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    writeLibrary(place, largeLibrary());
    const client = await connect(place);
    try {
        await assert.rejects(client.getPrompt({ name: 'no-such-prompt' }), (error) => {
            assert.equal(error.code, -32602);
            assert.match(error.message, /no prompt named "no-such-prompt"/);
            return true;
        });
        await assert.rejects(
            client.complete({ ref: { type: 'ref/prompt', name: 'no-such-prompt' }, argument: { name: 'file', value: '' } }),
            (error) => error.code === -32602,
        );
        await client.ping();
    } finally {
        await client.close();
    }
});

test('completion/complete offers the values given before in the session, newest first', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    writeLibrary(place, largeLibrary());
    const client = await connect(place);
    try {
        const ref = { type: 'ref/prompt', name: 'explain-this-code' };
        const empty = await client.complete({ ref, argument: { name: 'file', value: '' } });
        assert.deepEqual(empty.completion.values, []);
        await client.getPrompt({ name: 'explain-this-code', arguments: { file: 'src/a.cpp', topic: 'x' } });
        await client.getPrompt({ name: 'explain-this-code', arguments: { file: 'SRC/b.cpp' } });
        await client.getPrompt({ name: 'explain-this-code', arguments: { file: 'tests/c.cpp' } });
        const offered = await client.complete({ ref, argument: { name: 'file', value: 'src' } });
        assert.deepEqual(offered.completion.values, ['SRC/b.cpp', 'src/a.cpp']);
        const topics = await client.complete({ ref, argument: { name: 'topic', value: '' } });
        assert.deepEqual(topics.completion.values, ['x']);
        // Values belong to the prompt they were given for.
        const other = await client.complete({ ref: { type: 'ref/prompt', name: 'review' }, argument: { name: 'file', value: '' } });
        assert.deepEqual(other.completion.values, []);
    } finally {
        await client.close();
    }
});

test('a change of the library file on disk is announced, and listed after', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    const library = largeLibrary();
    writeLibrary(place, library);
    const watch = listChangedWatch();
    const client = await connect(place, watch.handler);
    try {
        const changed = watch.next();
        writeLibrary(place, [...library, prompt('Added elsewhere', 'New {{thing}}')]);
        await changed;
        const listed = (await listAll(client)).flat();
        assert.equal(listed.length, 251);
        assert.equal(listed.at(-1).name, 'added-elsewhere');

        // `quillbox add` is another writer of the same file.
        const again = watch.next();
        const added = run(place, ['add', '--title', 'Über alles'], 'Text of it');
        assert.equal(added.status, 0, added.stderr);
        await again;
        assert.equal((await listAll(client)).flat().at(-1).name, 'uber-alles');
        assert.equal(JSON.parse(fs.readFileSync(place.file, 'utf8')).prompts.length, 252);
    } finally {
        await client.close();
    }
});

test("the tray app's writes are announced too", { timeout: eventTimeout }, async () => {
    const place = sandbox();
    const watch = listChangedWatch();
    // No library yet: the server offers the built-in prompts until the app writes its first library.
    const client = await connect(place, watch.handler);
    let app;
    try {
        assert.equal((await listAll(client)).flat().length, 5);
        assert.ok(!fs.existsSync(place.file), 'the server never writes the library');
        const changed = watch.next();
        app = spawn(binary, [], { env: place.env, stdio: 'ignore' });
        await changed;
        assert.ok(fs.existsSync(place.file));
        assert.deepEqual(
            (await listAll(client)).flat().map((p) => p.name),
            ['review-current-changes', 'create-an-implementation-plan', 'explain-this-code', 'fix-and-verify', 'draft-a-commit-message'],
        );
    } finally {
        if (app && app.exitCode === null) {
            const ended = new Promise((resolve) => app.once('exit', resolve));
            app.kill('SIGTERM');
            await ended;
        }
        await client.close();
    }
});

// A client of our own that writes raw lines, for what the SDK would never send.
class RawSession {
    constructor(place) {
        this.child = spawn(binary, ['mcp'], { env: place.env, stdio: ['pipe', 'pipe', 'pipe'] });
        this.buffered = '';
        this.lines = [];
        this.waiting = [];
        this.child.stdout.setEncoding('utf8');
        this.child.stdout.on('data', (chunk) => {
            this.buffered += chunk;
            let end;
            while ((end = this.buffered.indexOf('\n')) >= 0) {
                const line = this.buffered.slice(0, end);
                this.buffered = this.buffered.slice(end + 1);
                const waiter = this.waiting.shift();
                if (waiter)
                    waiter(line);
                else
                    this.lines.push(line);
            }
        });
        this.exited = new Promise((resolve) => this.child.once('exit', (code) => resolve(code)));
    }

    async send(data) {
        await new Promise((resolve, reject) => this.child.stdin.write(data, (error) => (error ? reject(error) : resolve())));
    }

    nextLine() {
        if (this.lines.length > 0)
            return Promise.resolve(this.lines.shift());
        return new Promise((resolve) => this.waiting.push(resolve));
    }

    // Sends `data` (a line or raw bytes) and returns the parsed answer.
    async exchange(data) {
        await this.send(data);
        const line = await this.nextLine();
        const message = JSON.parse(line);
        assert.equal(message.jsonrpc, '2.0');
        return message;
    }

    async close() {
        this.child.stdin.end();
        return this.exited;
    }
}

function line(message) {
    return JSON.stringify(message) + '\n';
}

test('negotiates the protocol revision down to the ones the SDK still accepts', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    for (const [asked, answered] of [
        ['2025-11-25', '2025-11-25'],
        ['2025-06-18', '2025-06-18'],
        ['2025-03-26', '2025-03-26'],
        ['2024-11-05', '2024-11-05'],
        ['1999-01-01', LATEST_PROTOCOL_VERSION],
    ]) {
        const session = new RawSession(place);
        const answer = await session.exchange(line({
            jsonrpc: '2.0', id: 1, method: 'initialize',
            params: { protocolVersion: asked, capabilities: {}, clientInfo: { name: 'raw', version: '0' } },
        }));
        assert.equal(answer.result.protocolVersion, answered, asked);
        assert.equal(await session.close(), 0);
    }
});

test('malformed messages get their JSON-RPC errors, and the server keeps serving without writing the library', { timeout: eventTimeout }, async () => {
    const place = sandbox();
    writeLibrary(place, largeLibrary());
    const before = fs.readFileSync(place.file);
    const session = new RawSession(place);
    const errorOf = async (data) => (await session.exchange(data)).error;

    // Before initialize: only ping.
    assert.deepEqual((await session.exchange(line({ jsonrpc: '2.0', id: 'p', method: 'ping' }))).result, {});
    const early = await session.exchange(line({ jsonrpc: '2.0', id: 1, method: 'prompts/list' }));
    assert.equal(early.id, 1);
    assert.equal(early.error.code, -32600);

    assert.equal((await errorOf(line({ jsonrpc: '2.0', id: 2, method: 'initialize', params: { protocolVersion: 7 } }))).code, -32602);
    const init = await session.exchange(line({ jsonrpc: '2.0', id: 3, method: 'initialize',
        params: { protocolVersion: '2025-11-25', capabilities: {}, clientInfo: { name: 'raw', version: '0' } } }));
    assert.equal(init.id, 3);
    await session.send(line({ jsonrpc: '2.0', method: 'notifications/initialized' }));

    const cases = [
        ['not JSON', 'this is not json\n', -32700],
        ['truncated JSON', '{"jsonrpc":"2.0","id":4,"method":\n', -32700],
        ['invalid UTF-8', Buffer.concat([Buffer.from('{"jsonrpc":"2.0","id":5,"method":"ping","x":"'), Buffer.from([0xff, 0xfe]), Buffer.from('"}\n')]), -32700],
        ['nesting past any sense', '['.repeat(100000) + ']'.repeat(100000) + '\n', -32700],
        ['a batch', line([{ jsonrpc: '2.0', id: 6, method: 'ping' }]), -32600],
        ['not an object', '42\n', -32600],
        ['no jsonrpc', line({ id: 7, method: 'ping' }), -32600],
        ['jsonrpc 1.0', line({ jsonrpc: '1.0', id: 8, method: 'ping' }), -32600],
        ['id an object', line({ jsonrpc: '2.0', id: {}, method: 'ping' }), -32600],
        ['id null', line({ jsonrpc: '2.0', id: null, method: 'ping' }), -32600],
        ['method a number', line({ jsonrpc: '2.0', id: 9, method: 5 }), -32600],
        ['no method', line({ jsonrpc: '2.0', id: 10 }), -32600],
        ['unknown method', line({ jsonrpc: '2.0', id: 11, method: 'tools/list' }), -32601],
        ['params an array', line({ jsonrpc: '2.0', id: 12, method: 'prompts/list', params: [] }), -32602],
        ['cursor a number', line({ jsonrpc: '2.0', id: 13, method: 'prompts/list', params: { cursor: 100 } }), -32602],
        ['cursor made up', line({ jsonrpc: '2.0', id: 14, method: 'prompts/list', params: { cursor: 'x' } }), -32602],
        ['name missing', line({ jsonrpc: '2.0', id: 15, method: 'prompts/get', params: {} }), -32602],
        ['name a number', line({ jsonrpc: '2.0', id: 16, method: 'prompts/get', params: { name: 5 } }), -32602],
        ['arguments an array', line({ jsonrpc: '2.0', id: 17, method: 'prompts/get', params: { name: 'explain-this-code', arguments: ['x'] } }), -32602],
        ['argument value a number', line({ jsonrpc: '2.0', id: 18, method: 'prompts/get', params: { name: 'explain-this-code', arguments: { file: 1 } } }), -32602],
        ['completion of a resource', line({ jsonrpc: '2.0', id: 19, method: 'completion/complete', params: { ref: { type: 'ref/resource', uri: 'x' }, argument: { name: 'a', value: '' } } }), -32602],
        ['a second initialize', line({ jsonrpc: '2.0', id: 20, method: 'initialize', params: { protocolVersion: '2025-11-25' } }), -32600],
    ];
    for (const [what, data, code] of cases) {
        const error = await errorOf(data);
        assert.ok(error, what);
        assert.equal(error.code, code, what);
        assert.equal(typeof error.message, 'string', what);
    }

    // A line of 50 MB: answered as too large, unread, and the session goes on.
    const huge = '{"jsonrpc":"2.0","id":21,"method":"prompts/get","params":{"name":"explain-this-code","arguments":{"file":"' + 'x'.repeat(50 * 1024 * 1024) + '"}}}\n';
    const tooLarge = await session.exchange(huge);
    assert.equal(tooLarge.id, null);
    assert.equal(tooLarge.error.code, -32600);

    // Ids come back as they were sent; notifications and responses get no answer.
    await session.send(line({ jsonrpc: '2.0', method: 'notifications/cancelled', params: { requestId: 1 } }));
    await session.send(line({ jsonrpc: '2.0', id: 99, result: {} }));
    const answered = await session.exchange(line({ jsonrpc: '2.0', id: 'x-"ü"', method: 'prompts/get', params: { name: 'grusse', arguments: { 名前: 'Welt' } } }));
    assert.equal(answered.id, 'x-"ü"');
    assert.equal(answered.result.messages[0].content.text, 'Hallo Welt, schön dich zu sehen! Welt again.');
    const big = await session.exchange(line({ jsonrpc: '2.0', id: 9007199254740993n.toString(), method: 'ping' }));
    assert.equal(big.id, '9007199254740993');
    await session.send('{"jsonrpc":"2.0","id":9007199254740993,"method":"ping"}\n');
    assert.match(await session.nextLine(), /"id":9007199254740993,/);

    assert.equal(await session.close(), 0);
    assert.deepEqual(fs.readFileSync(place.file), before);
});
