// The browser test of the web build: the system's Chromium, headless with software WebGL,
// plays the page served from this process and checks what a player would see and keep:
// a WebGL 2 context, a first frame that is not blank, touch and mouse drags that start the
// runner and steer it the way they go (right, then left, by a lane or more), a piece
// collected, two fingers that stay two fingers, and the stored level, coins and settings kept
// across a reload.
// Usage: node browser-test.mjs PAGE_DIR [SCREENSHOT_DIR]
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, existsSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { decodePng } from "./png.mjs";

const pageDir = resolve(process.argv[2] || "build-web/page");
const shotDir = process.argv[3] ? resolve(process.argv[3]) : null;
if (!existsSync(join(pageDir, "maskrun.wasm"))) {
  console.error(`browser-test: no web build in ${pageDir} (run make web)`);
  process.exit(1);
}
// The whole test is bounded: a hung page fails instead of stalling CI.
const deadline = setTimeout(() => {
  console.error("browser-test: still running after 150 s; stopping");
  process.exit(1);
}, 150_000);

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  console.error("browser-test: no chromium on PATH (run scripts/install-deps)");
  process.exit(1);
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
const server = createServer((req, res) => {
  const path = new URL(req.url, "http://localhost").pathname;
  const file = join(pageDir, path === "/" ? "index.html" : path.slice(1));
  if (!file.startsWith(pageDir) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), "maskrun-browser-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(),
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync",
         // WebGL on the CPU: without a GPU, Chromium only offers it with this switch.
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  viewport: { width: 540, height: 960 },
  hasTouch: true,
});
const page = context.pages()[0] || (await context.newPage());
const problems = [];
page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
page.on("console", (m) => {
  // The program's warnings (no sound, a store that cannot save...) are faults here too.
  // Chromium's note that audio waits for a gesture is expected: the sound starts at the first touch.
  if (m.text().startsWith("The AudioContext was not allowed to start")) return;
  // So are the GL driver's performance notes (reading the picture back for a screenshot).
  if (/^\[\.WebGL-[^\]]*\]GL Driver Message \([^)]*Performance/.test(m.text())) return;
  if (m.type() === "error" || m.type() === "warning")
    problems.push(`console ${m.type()}: ${m.text()}`);
});

let passed = 0, failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok - ${name}`);
  } catch (e) {
    failed++;
    console.log(`not ok - ${name}: ${e.message}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const events = () => page.evaluate(() => Module.maskrunEvents.map((e) => e.name));
async function waitFor(what, fn, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms / 1000} s`);
    await sleep(100);
  }
}
async function open(query) {
  await page.goto(`${origin}/${query}`);
  await waitFor("first frame", () => page.evaluate(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0), 60_000);
}
async function shoot(name) {
  const png = await page.screenshot();
  if (shotDir) {
    mkdirSync(shotDir, { recursive: true });
    await page.screenshot({ path: join(shotDir, name) });
  }
  return decodePng(png);
}

await check("the page loads, draws with WebGL 2, and its first frame is not blank", async () => {
  await open("");
  const gl = await page.evaluate(() => {
    const ctx = document.getElementById("canvas").getContext("webgl2");
    return ctx ? ctx.getParameter(ctx.VERSION) : null;
  });
  expect(gl && gl.startsWith("WebGL 2"), `no WebGL 2 context on the canvas (got ${gl})`);
  await waitFor("a few frames", () => page.evaluate(() => Module._maskrun_frames() >= 10), 30_000);
  const img = await shoot("first-frame.png");
  // A drawn scene has many colours over most of the canvas; a blank one has one or two.
  const colours = new Set();
  for (let i = 0; i < img.pixels.length; i += 4 * 97) colours.add((img.pixels[i] << 16) | (img.pixels[i + 1] << 8) | img.pixels[i + 2]);
  expect(colours.size > 50, `the first frame has only ${colours.size} colours`);
});

const runnerX = () => page.evaluate(() => Module.ccall("maskrun_object_x", "number", ["string"], ["Runner"]));
// Drags a finger (touch or mouse, through `move`) from `from` to `to` in 8 px steps every
// 50 ms, as a finger would, then holds it there for the steering's blend to settle.
async function dragBy(move, from, to) {
  const step = to > from ? 8 : -8;
  for (let x = from + step; step > 0 ? x <= to : x >= to; x += step) {
    await move(x);
    await sleep(50);
  }
  await sleep(1500);
}
// A lane is 1.9 m: a drag of 160 px on the 540 px page moves the runner more than that.
const kLane = 1.9;

await check("a touch drag starts the runner, steers it right then left by a lane, and collects a piece", async () => {
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  const startX = await runnerX();
  expect(Number.isFinite(startX), "no Runner in the scene");
  const before = (await events()).length;
  await touch("touchStart", 270, 700);
  await waitFor("TouchBegin", async () => (await events()).slice(before).includes("TouchBegin"), 10_000);
  await dragBy((x) => touch("touchMove", x, 700), 270, 430);
  const rightX = await runnerX();
  expect(rightX - startX >= kLane, `a touch drag right moved the runner from x ${startX} to ${rightX}, not a lane right`);
  await dragBy((x) => touch("touchMove", x, 700), 430, 110);
  const leftX = await runnerX();
  expect(rightX - leftX >= kLane && leftX - startX <= -kLane,
         `a touch drag left moved the runner from x ${rightX} to ${leftX}, not a lane left of the start ${startX}`);
  const seen = (await events()).slice(before);
  expect(seen.includes("PlayerInputActive") || seen.includes("TouchHold"), `no input events (${[...new Set(seen)].join(", ")})`);
  // Back to the middle lane in small steps (the first level lays its pieces there) and hold it
  // for a while; then sweep gently left and right until a piece is picked up. A finger that
  // jumps across the screen flings the runner past the pieces, or into what ends the level.
  let x = 110;
  while (x < 270) {
    x += 8;
    await touch("touchMove", x, 700);
    await sleep(50);
  }
  const holdUntil = Date.now() + 10_000;
  let step = 10;
  await waitFor("a piece collected", async () => {
    if (Date.now() > holdUntil) {
      if (x + step > 380 || x + step < 160) step = -step;
      x += step;
    }
    await touch("touchMove", x, 700);
    const all = (await events()).slice(before);
    return all.includes("AddCollactableToStack") || all.includes("CoinCollected");
  }, 60_000).catch(async (e) => {
    // Which events came instead (a failed level, a finished one) tells why.
    const names = [...new Set((await events()).slice(before))].filter((n) => n !== "TouchHold");
    throw new Error(`${e.message} (events: ${names.join(", ")})`);
  });
  await touch("touchEnd", x, 700);
  // Browsers let a page's audio start only with a gesture: the first touch started it.
  const audio = await page.evaluate(() => (typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx.state : "no audio context"));
  expect(audio === "running", `the audio is not running after the first touch (${audio})`);
  await shoot("running.png");
});

await check("a mouse drag is a finger too: it starts the runner and steers it right then left by a lane", async () => {
  await open("");
  const startX = await runnerX();
  const before = (await events()).length;
  await page.mouse.move(270, 700);
  await page.mouse.down();
  await dragBy((x) => page.mouse.move(x, 700), 270, 430);
  const rightX = await runnerX();
  await dragBy((x) => page.mouse.move(x, 700), 430, 110);
  const leftX = await runnerX();
  await page.mouse.up();
  await waitFor("TouchEnd", async () => (await events()).slice(before).includes("TouchEnd"), 10_000);
  const seen = (await events()).slice(before);
  expect(seen.includes("TouchBegin"), `no TouchBegin (${[...new Set(seen)].join(", ")})`);
  expect(rightX - startX >= kLane, `a mouse drag right moved the runner from x ${startX} to ${rightX}, not a lane right`);
  expect(rightX - leftX >= kLane && leftX - startX <= -kLane,
         `a mouse drag left moved the runner from x ${rightX} to ${leftX}, not a lane left of the start ${startX}`);
});

await check("two fingers on the screen are two fingers of the game, from the bottom left", async () => {
  await open("");
  const cdp = await context.newCDPSession(page);
  const touches = () => page.evaluate(() => (Module.maskrunTouches || []).map((t) => ({ ...t })));
  const ids = (list) => list.map((t) => t.id).sort((a, b) => a - b).join(" ");
  const a = { x: 135, y: 240, id: 11 }, b = { x: 405, y: 720, id: 12 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a, b] });
  const both = await waitFor("two touches in one frame", async () => {
    const t = await touches();
    return t.length === 2 && t.every((p) => p.phase === "Stationary" || p.phase === "Moved") ? t : null;
  }, 10_000);
  expect(ids(both) === "1 2", `the fingers are ${ids(both)}, not 1 2`);
  // The canvas is 540x960 on the page at ratio 1: the game's pixels are the page's, y upwards.
  const byX = [...both].sort((p, q) => p.x - q.x);
  const near = (p, x, y) => Math.abs(p.x - x) < 1.5 && Math.abs(p.y - y) < 1.5;
  expect(near(byX[0], 135, 720) && near(byX[1], 405, 240),
         `touches at ${byX.map((p) => `(${p.x}, ${p.y})`).join(" ")}, not (135, 720) (405, 240)`);
  const first = byX[0].id, second = byX[1].id;
  // The second finger moves while the first holds still; then the second lifts alone.
  await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [a, { ...b, x: 300 }] });
  const moved = await waitFor("the second finger moved", async () => {
    const t = await touches();
    const p = t.find((q) => q.id === second);
    return p && Math.abs(p.x - 300) < 1.5 ? t : null;
  }, 10_000);
  const still = moved.find((q) => q.id === first);
  expect(still && near(still, 135, 720), `the first finger did not hold still (${JSON.stringify(still)})`);
  // The browser's driver ends the touch points it is given.
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ ...b, x: 300 }] });
  const left = await waitFor("one finger left", async () => {
    const t = await touches();
    return t.length === 1 ? t : null;
  }, 10_000);
  expect(left[0].id === first, `the finger left down is ${left[0].id}, not ${first}`);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await waitFor("no finger left", async () => (await touches()).length === 0, 10_000);
});

await check("the stored level, coins and settings are kept across a reload", async () => {
  await open("?level=3");
  expect((await page.evaluate(() => Module._maskrun_level())) === 3, "the address did not set level 3");
  const fresh = await page.evaluate(() => [Module._maskrun_coins(), Module._maskrun_sound(), Module._maskrun_volume()]);
  expect(fresh[0] !== 4321 && fresh[1] === 1 && fresh[2] > 0, `before: coins, sound, volume ${fresh}`);
  const saves = await page.evaluate(() => Module.maskrunSaves || 0);
  // As the shop and the settings panel would: coins, and the sound off.
  await page.evaluate(() => {
    Module._maskrun_set_coins(4321);
    Module._maskrun_set_sound(0);
  });
  await waitFor("the store saved to IndexedDB", () => page.evaluate((n) => (Module.maskrunSaves || 0) > n, saves), 10_000);
  await open("");
  const kept = await page.evaluate(() => ({
    level: Module._maskrun_level(), coins: Module._maskrun_coins(), sound: Module._maskrun_sound(),
    volume: Module._maskrun_volume() }));
  expect(kept.level === 3, `after the reload the level is ${kept.level}, not 3`);
  expect(kept.coins === 4321, `after the reload the coins are ${kept.coins}, not 4321`);
  expect(kept.sound === 0 && kept.volume === 0, `after the reload the sound is ${kept.sound} at volume ${kept.volume}, not off`);
});

await check("on a wide screen of pixel ratio 3 the canvas stands in portrait at ratio 2", async () => {
  const wideProfile = mkdtempSync(join(tmpdir(), "maskrun-browser-"));
  const wide = await chromium.launchPersistentContext(wideProfile, {
    executablePath: findChromium(), headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu", "--no-first-run"],
    viewport: { width: 1280, height: 720 }, deviceScaleFactor: 3,
  });
  try {
    const p = wide.pages()[0] || (await wide.newPage());
    await p.goto(`${origin}/`);
    await p.waitForFunction(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0, null, { timeout: 60_000 });
    const size = await p.evaluate(() => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
      return { cssW: r.width, cssH: r.height, w: c.width, h: c.height };
    });
    expect(Math.abs(size.cssH - 720) < 1 && Math.abs(size.cssW - 405) < 1, `canvas on the page ${size.cssW}x${size.cssH}, not 405x720`);
    expect(size.w === 810 && size.h === 1440, `canvas pixels ${size.w}x${size.h}, not 810x1440`);
    if (shotDir) await p.screenshot({ path: join(shotDir, "wide.png") });
  } finally {
    await wide.close();
    rmSync(wideProfile, { recursive: true, force: true });
  }
});

await check("nothing went wrong on the page", async () => {
  expect(problems.length === 0, problems.join("; "));
});

await context.close();
server.close();
rmSync(profile, { recursive: true, force: true });
clearTimeout(deadline);
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
