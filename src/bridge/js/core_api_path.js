// Part of the core API script (see core_api_core.js): known folders and path handling, done
// by the shell so that the rules are the system's.

const BaseDirectory = Object.freeze({
  Audio: 1,
  Cache: 2,
  Config: 3,
  Data: 4,
  LocalData: 5,
  Document: 6,
  Download: 7,
  Picture: 8,
  Public: 9,
  Video: 10,
  Resource: 11,
  Temp: 12,
  AppConfig: 13,
  AppData: 14,
  AppLocalData: 15,
  AppCache: 16,
  AppLog: 17,
  Desktop: 18,
  Executable: 19,
  Font: 20,
  Home: 21,
  Runtime: 22,
  Template: 23,
});

const resolveDirectory = (directory, path = null) =>
  invoke("plugin:path|resolve_directory", { directory, path });

// audioDir(), cacheDir(), ..., appDataDir(), ..., templateDir()
const knownFolders = Object.fromEntries(
  Object.entries(BaseDirectory).map(([name, directory]) => [
    `${name[0].toLowerCase()}${name.slice(1)}Dir`,
    () => resolveDirectory(directory),
  ])
);

const pathGroup = Object.freeze({
  BaseDirectory,
  ...knownFolders,
  resolveResource: (resourcePath) => resolveDirectory(BaseDirectory.Resource, resourcePath),
  resolve: (...paths) => invoke("plugin:path|resolve", { paths }),
  join: (...paths) => invoke("plugin:path|join", { paths }),
  normalize: (path) => invoke("plugin:path|normalize", { path }),
  dirname: (path) => invoke("plugin:path|dirname", { path }),
  extname: (path) => invoke("plugin:path|extname", { path }),
  basename: (path, ext = null) => invoke("plugin:path|basename", { path, ext }),
  isAbsolute: (path) => invoke("plugin:path|is_absolute", { path }),
  sep: () => internals.plugins.path.sep,
  delimiter: () => internals.plugins.path.delimiter,
});
