// Speed of the web page in the system's Chromium, headless with software WebGL: the time from
// the start of the page load to its first frame, and the frames per second of a scene (the
// playground by default) over a few seconds. Usage: node bench.mjs PAGE_DIR [SCENE] [SECONDS]
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

const pageDir = resolve(process.argv[2] || "build-web/page");
const scene = process.argv[3] || "Playground";
const seconds = Number(process.argv[4] || 10);
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
const server = createServer((req, res) => {
  const path = new URL(req.url, "http://localhost").pathname;
  const file = join(pageDir, path === "/" ? "index.html" : path.slice(1));
  if (!file.startsWith(pageDir) || !existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const profile = mkdtempSync(join(tmpdir(), "maskrun-bench-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  viewport: { width: 540, height: 960 },
});
const page = context.pages()[0] || (await context.newPage());
const loads = [];
// The first load fills the browser's cache; the figure is the mean of the loads after it.
for (let i = 0; i < 4; i++) {
  await page.goto(`http://127.0.0.1:${server.address().port}/?scene=${scene}`);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0, null, { timeout: 60_000 });
  loads.push(await page.evaluate(() => Module.maskrunFirstFrameMs));
}
const before = await page.evaluate(() => [Module._maskrun_frames(), performance.now()]);
await new Promise((ok) => setTimeout(ok, seconds * 1000));
const after = await page.evaluate(() => [Module._maskrun_frames(), performance.now()]);
const fps = ((after[0] - before[0]) * 1000) / (after[1] - before[1]);
const warm = loads.slice(1);
console.log(`web: page load to first frame: first ${loads[0].toFixed(0)} ms, then ${(warm.reduce((a, b) => a + b, 0) / warm.length).toFixed(0)} ms (mean of ${warm.length})`);
console.log(`web: ${scene}: ${fps.toFixed(1)} fps over ${seconds} s at 540x960 (software WebGL)`);
await context.close();
server.close();
rmSync(profile, { recursive: true, force: true });
