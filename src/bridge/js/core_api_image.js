// Part of the core API script (see core_api_core.js): images held by the shell. Bytes may be
// given as a Uint8Array, an ArrayBuffer or an array of numbers.

class Image extends Resource {
  static async new(rgba, width, height) {
    return new Image(await invoke("plugin:image|new", { rgba, width, height }));
  }

  // An encoded image (PNG and the like).
  static async fromBytes(bytes) {
    return new Image(await invoke("plugin:image|from_bytes", { bytes }));
  }

  static async fromPath(path) {
    return new Image(await invoke("plugin:image|from_path", { path }));
  }

  async rgba() {
    return new Uint8Array(await invoke("plugin:image|rgba", { rid: this.rid }));
  }

  size() {
    return invoke("plugin:image|size", { rid: this.rid });
  }
}

const image = Object.freeze({ Image });
