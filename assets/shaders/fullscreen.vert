#version 330 core
// A full-screen quad from four vertices and no attributes: draw GL_TRIANGLE_STRIP with 4
// vertices and an empty vertex array bound. uv runs from (0, 0) bottom left to (1, 1) top right.

out vec2 uv;

void main() {
  // Strip order: bottom left, bottom right, top left, top right.
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  uv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
