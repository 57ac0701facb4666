// The page in Debian's Chromium: the menu drawn, a game played by mouse to its first clear, the
// game type and a new best kept across a reload (IndexedDB), the player features' badge, the
// analytics events in the order the desktop's Java side logs them, the score picture as a
// download, and the platform side's language and text-file rules. Runs with node's test runner (scripts/test-web).
"use strict";

const assert = require("node:assert/strict");
const {test, before, after} = require("node:test");
const page = require("./page.js");

let site;
let browser;

before(async () => {
  site = await page.serveSite();
  browser = await page.launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

// The colours of the screenshot at these page points, as [r, g, b].
async function coloursAt(tab, points) {
  const png = (await tab.screenshot()).toString("base64");
  return tab.evaluate(async ([data, at]) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    return at.map(([x, y]) => Array.from(context.getImageData(Math.round(x), Math.round(y), 1, 1).data).slice(0, 3));
  }, [png, points]);
}

async function freshTab(options = {}) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}, locale: "en-US",
    acceptDownloads: true, ...options});
  return {context, tab: await page.openPage(context)};
}

test("the page draws the main menu and tells the platform side the game is up", async () => {
  const {context, tab} = await freshTab();
  await tab.goto(`${site.url}?classic`);
  await page.waitForFirstFrame(tab);
  const play = await page.seam(tab, "bp_test_button", "playBtn");
  assert.ok(play, "the menu shows its play button");
  // Left of the white arrow in the button's middle.
  const [button, corner] = await coloursAt(tab, [[play[0] - 35, play[1]], [4, 4]]);
  assert.ok(button[1] > button[0] + 40 && button[1] > button[2] + 40, `the play button is green: ${button}`);
  assert.notDeepEqual(button, corner);
  assert.deepEqual(page.analyticsEvents(tab), ["command 4113"]);
  const command = tab.consoleLines.find((line) => line.startsWith("commands.log: "));
  assert.match(command, /^commands\.log: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d{4}\t4113\tgame running/);
  assert.ok(tab.consoleLines.includes("main: blockpuzzle native entry point: starting the application"),
    "the game's log lines reach the console");
  assert.deepEqual(tab.consoleLines.filter((line) => line.startsWith("pageerror")), []);
  await context.close();
});

test("the platform side maps language tags and reads the Java side's text files", async () => {
  const {context, tab} = await freshTab({locale: "zh-TW"});
  await tab.goto(`${site.url}?classic`);
  await page.waitForFirstFrame(tab);
  const answers = await tab.evaluate(() => ({
    tags: ["en-US", "fr", "zh", "zh-CN", "zh-SG", "zh-TW", "zh-HK", "zh-MO", "zh-Hant", "zh-Hans-HK", "zh-Hant-CN",
      "", "not a tag!"].map((tag) => blockPuzzle.languageOfTag(tag)),
    device: Module.platform.getCurrentLanguage(),
    pause: Module.platform.getLocalizationString(14),
    abandon: Module.platform.getLocalizationString(0),
    unknown: Module.platform.getLocalizationString(999),
    properties: blockPuzzle.parseProperties("# note\n 1 = one \\\n  more\n2:two\\tx\n3 \\u6682\\u505c\n!x\n\n4\n"),
  }));
  assert.deepEqual(answers.tags, [0, 0, 1, 1, 1, 2, 2, 2, 2, 1, 2, 0, 0]);
  assert.equal(answers.device, 2);
  assert.equal(answers.pause, "暫停");
  assert.ok(answers.abandon.includes("\n"), "escapes in the text files are read");
  assert.equal(answers.unknown, null);
  assert.deepEqual(answers.properties, {1: "one more", 2: "two\tx", 3: "暂停", 4: ""});
  await context.close();
});

test("the keys reach the game from the start: Tab shows the focus ring, Enter presses the button", async () => {
  const {context, tab} = await freshTab();
  await tab.goto(site.url);
  await page.waitForFirstFrame(tab);
  const focus = () => tab.evaluate(() => [document.activeElement.id, getComputedStyle(canvas).outlineStyle]);
  assert.deepEqual(await focus(), ["canvas", "none"], "the canvas has the focus; no ring before a key");
  const play = await page.seam(tab, "bp_test_button", "playBtn");
  // The ring stands a little outside the play button: a white line crosses the column below it.
  const column = Array.from({length: 60}, (_, i) => [play[0], play[1] + 50 + i]);
  const white = (colours) => colours.filter((c) => Math.min(...c) > 200).length;
  assert.equal(white(await coloursAt(tab, column)), 0, "no ring before a key");
  await tab.keyboard.press("Tab");
  await tab.waitForFunction(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  assert.ok(white(await coloursAt(tab, column)) >= 2, "the white ring is drawn under the play button");
  assert.deepEqual(await focus(), ["canvas", "solid"], "the page's edge shows the keys go to the game");
  await tab.keyboard.press("Enter");
  const playing = await page.waitForState(tab, (s) => s.gameType !== undefined, "the play screen");
  assert.equal(playing.gameType, 0);
  await tab.mouse.click(270, 900);
  assert.deepEqual(await focus(), ["canvas", "none"], "a press of the mouse hides the page's edge ring");
  await context.close();
});

test("the page's own words follow the language the game shows", async () => {
  const cases = [
    {locale: "en-US", query: "", lang: "en", title: "Full screen (F11)"},
    {locale: "zh-CN", query: "", lang: "zh-Hans", title: "全屏 (F11)"},
    {locale: "zh-TW", query: "", lang: "zh-Hant", title: "全螢幕 (F11)"},
    {locale: "en-US", query: "?lang=2", lang: "zh-Hant", title: "全螢幕 (F11)"},
  ];
  for (const c of cases) {
    const {context, tab} = await freshTab({locale: c.locale});
    await tab.goto(`${site.url}${c.query}`);
    await page.waitForFirstFrame(tab);
    const words = await tab.evaluate(() => [document.documentElement.lang, document.getElementById("fullscreen").title,
      Module.platform.getCurrentLanguage(), Module.platform.getLocalizationString(60)]);
    assert.equal(words[0], c.lang, `${c.locale}${c.query}`);
    assert.equal(words[1], c.title, `${c.locale}${c.query}`);
    assert.match(words[3], words[2] === 0 ? /Arrows: move/ : words[2] === 1 ? /方向键/ : /方向鍵/,
      "the keys' hint in the game is in the same language");
    await context.close();
  }
});

test("a game played by mouse reaches its first clear", async () => {
  const {context, tab} = await freshTab();
  await tab.goto(`${site.url}?classic`);
  await page.waitForFirstFrame(tab);
  await page.click(tab, "normalBtn");
  await page.click(tab, "playBtn");
  // The deals are the game's own (seeded by the clock): a bad run of them can end a game before
  // any line clears; the page is then opened again for the next game.
  let cleared = null;
  for (let games = 0; games < 5 && !cleared; games++) {
    if (games > 0) {
      await tab.goto(`${site.url}?classic`);
      await page.waitForFirstFrame(tab);
      await page.click(tab, "playBtn");
    }
    for (let drops = 0; drops < 60 && !cleared; drops++) {
      const after = await page.dropOnePiece(tab, "greedy");
      if (!after || after.gameOver) break;
      if (after.lastLines > 0) cleared = after;
    }
  }
  assert.ok(cleared, "a line cleared within five games");
  assert.equal(cleared.gameType, 0);
  await context.close();
});

test("the game type stays across a reload; analytics follow the desktop's order; the share downloads",
  async () => {
    const {context, tab} = await freshTab();
    await tab.goto(`${site.url}?classic`);
    await page.waitForFirstFrame(tab);
    await page.click(tab, "difficultBtn");
    await page.waitForState(tab, (s) => s.storedGameType === 1, "the choice to be stored");
    await tab.waitForFunction(() => Module.bpChangesSaved === Module.bpChanges, null, {timeout: 30000});
    assert.deepEqual(page.analyticsEvents(tab), ["command 4113"], "choosing a game type is no event");

    tab.consoleLines.length = 0;
    await tab.reload();
    await page.waitForFirstFrame(tab);
    await page.click(tab, "playBtn");
    const playing = await page.waitForState(tab, (s) => s.gameType !== undefined, "the play screen");
    assert.equal(playing.gameType, 1, "the Difficult choice came back from IndexedDB");

    for (let drops = 0; drops < 200; drops++) {
      if (!(await page.dropOnePiece(tab, "random"))) break;
    }
    await page.waitForState(tab, (s) => s.gameOver, "the end of the game");
    const download = tab.waitForEvent("download", {timeout: 30000});
    await page.click(tab, "shareBtn");
    const file = await download;
    assert.match(file.suggestedFilename(), /^blockpuzzle-score-\d{8}-\d{6}\.png$/);
    const chunks = [];
    for await (const chunk of await file.createReadStream()) chunks.push(chunk);
    const bytes = Buffer.concat(chunks);
    assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.ok(bytes.length > 10000, `a whole picture (${bytes.length} bytes)`);
    assert.deepEqual(page.analyticsEvents(tab), ["command 4113", "Play Difficult", "command 4116", "share score"]);
    await context.close();
  });

test("with the player features a new best shows its badge, is stored at the end and stays across a reload",
  async () => {
    const {context, tab} = await freshTab();
    await tab.goto(site.url);
    await page.waitForFirstFrame(tab);
    await page.click(tab, "normalBtn");
    await page.click(tab, "playBtn");
    // The first game ever opens with the help: each tap turns a card, the last one closes it.
    await page.waitForState(tab, (s) => s.layers.includes("helpLayer"), "the first plays' help");
    for (let taps = 0; taps < 10 && (await page.state(tab)).layers.includes("helpLayer"); taps++) {
      await tab.mouse.click(270, 480);
      await tab.waitForTimeout(300);
    }
    assert.deepEqual((await page.state(tab)).layers, [], "the help closed");
    assert.equal(await page.seam(tab, "bp_test_button", "newBestBadge"), null, "no badge at a score of 0");

    const scored = await page.dropOnePiece(tab, "random");
    await page.waitForState(tab, (s) => !s.countingUp, "the score to catch up");
    assert.ok(scored.score > 0);
    assert.ok(await page.seam(tab, "bp_test_button", "newBestBadge"), "the badge shows above a best of 0");

    for (let drops = 0; drops < 200; drops++) {
      if (!(await page.dropOnePiece(tab, "random"))) break;
    }
    const over = await page.waitForState(tab, (s) => s.gameOver, "the end of the game");
    assert.equal(over.best, over.score, "the final score is the new best");
    assert.ok(await page.seam(tab, "bp_test_button", "bestScoreImage"), "the game-over layer shows a new record");
    await tab.waitForFunction(() => Module.bpChangesSaved === Module.bpChanges, null, {timeout: 30000});

    await tab.reload();
    await page.waitForFirstFrame(tab);
    await page.click(tab, "playBtn");
    const again = await page.waitForState(tab, (s) => s.gameType !== undefined && !s.gameOver, "a new game");
    assert.equal(again.best, over.score, "the best came back from IndexedDB");
    assert.equal(again.score, 0, "the ended game was not kept");
    assert.deepEqual(again.layers, [], "the help shows once");
    assert.equal(await page.seam(tab, "bp_test_button", "newBestBadge"), null, "no badge below the best");
    await context.close();
  });

test("hiding the page sends the game to the background and showing it brings it back", async () => {
  const {context, tab} = await freshTab();
  await tab.goto(`${site.url}?classic`);
  await page.waitForFirstFrame(tab);
  await page.click(tab, "normalBtn");
  await page.click(tab, "playBtn");
  await page.waitForState(tab, (s) => s.gameType !== undefined, "the play screen");
  // A piece held when the page goes away goes back to the tray, as on a phone.
  const drag = await page.seam(tab, "bp_test_next_drag", "greedy");
  await tab.mouse.move(drag.down[0], drag.down[1]);
  await tab.mouse.down();
  await tab.mouse.move(drag.up[0], drag.up[1], {steps: 4});
  const setHidden = (hidden) => tab.evaluate((value) => {
    Object.defineProperty(document, "hidden", {configurable: true, get: () => value});
    Object.defineProperty(document, "visibilityState", {configurable: true, get: () => (value ? "hidden" : "visible")});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const before = await page.state(tab);
  await setHidden(true);
  await tab.mouse.up();
  await setHidden(false);
  await tab.waitForFunction(() => true);
  const after = await page.waitForState(tab, (s) => !s.countingUp, "the game to settle");
  assert.equal(after.score, before.score, "the cut-off drag placed nothing");
  assert.deepEqual(page.analyticsEvents(tab), ["command 4113", "Play Normal", "command 4113"]);
  await context.close();
});

test("a finger plays on a phone-shaped page drawn at the screen's density", async () => {
  const {context, tab} = await freshTab({viewport: {width: 400, height: 800}, hasTouch: true, isMobile: true,
    deviceScaleFactor: 2});
  await tab.goto(`${site.url}?classic`);
  await page.waitForFirstFrame(tab);
  const pixels = await tab.evaluate(() => [document.getElementById("canvas").width,
    document.getElementById("canvas").height]);
  assert.deepEqual(pixels, [800, 1600], "the canvas has a pixel for each of the screen's");
  const play = await page.seam(tab, "bp_test_button", "playBtn");
  await tab.touchscreen.tap(play[0], play[1]);
  const playing = await page.waitForState(tab, (s) => s.gameType !== undefined, "the play screen");
  assert.equal(playing.gameType, 0);
  await context.close();
});
