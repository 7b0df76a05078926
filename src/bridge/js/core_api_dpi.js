// Part of the core API script (see core_api_core.js): sizes and positions in logical or
// physical pixels. Their own fields are their wire form, {type, width, height} or {type, x, y}.

class LogicalSize {
  constructor(width, height) {
    Object.assign(this, { type: "Logical", width, height });
  }

  toPhysical(scaleFactor) {
    const scale = (length) => Math.round(length * scaleFactor);
    return new PhysicalSize(scale(this.width), scale(this.height));
  }
}

class PhysicalSize {
  constructor(width, height) {
    Object.assign(this, { type: "Physical", width, height });
  }

  toLogical(scaleFactor) {
    return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
  }
}

class LogicalPosition {
  constructor(x, y) {
    Object.assign(this, { type: "Logical", x, y });
  }

  toPhysical(scaleFactor) {
    const scale = (length) => Math.round(length * scaleFactor);
    return new PhysicalPosition(scale(this.x), scale(this.y));
  }
}

class PhysicalPosition {
  constructor(x, y) {
    Object.assign(this, { type: "Physical", x, y });
  }

  toLogical(scaleFactor) {
    return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
  }
}

const physicalSize = (answer) => new PhysicalSize(answer.width, answer.height);
const physicalPosition = (answer) => new PhysicalPosition(answer.x, answer.y);

const dpi = Object.freeze({ LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition });
