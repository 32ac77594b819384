/*
 * Holds the GLSL pieces that are joined into the two shader stages, with #ifdef blocks choosing
 * the variant. The vertex stage is COMMON_GLSL, an optional user hook, then VERTEX_GLSL; the
 * fragment stage is COMMON_GLSL, FRAGMENT_HEAD_GLSL, a material, then FRAGMENT_MAIN_GLSL. Vertices
 * are posed in local space, placed in the world and passed on; the fragment main fills a Surface,
 * lets material() change it, and lights the result. The pieces rely on each other's names, so
 * their order matters.
 */
#pragma once
// GLSL of the built-in surface shader, shared by desktop GL 3.3 and GLES 3.0.

namespace eng::shader_source {

// Comes first in both stages because material code and both main functions use these types and
// uniforms. Vertex is in the mesh's local space, while Surface carries a world-space normal and
// position beside the local one. The uv scale and offset are vec3 since triplanar mapping applies
// them to a world position; ordinary uvs take only x and y.
inline constexpr const char* COMMON_GLSL = R"GLSL(
struct Vertex { vec3 position; vec3 normal; vec2 uv; vec4 color; };
struct Surface {
    vec3 albedo; float alpha; vec3 emission; vec3 normal;
    float roughness; float metallic; float specular; bool unshaded;
    vec2 uv; vec4 color; vec3 world_position; vec3 local_position;
};
uniform mat4 u_view;
uniform mat4 u_proj;
uniform vec3 u_camera_pos;
uniform float u_time;
uniform vec3 u_uv_scale;
uniform vec3 u_uv_offset;
)GLSL";

// The quad adjustment comes before skinning, so a mesh that should keep its shape needs
// a_inst_quad = (0, 0, 1, 1). With 64 bones per palette, bone 5 of palette 3 starts at texel (3 *
// 64 + 5) * 4 = 788; matrix 512 starts row 1. Weights are not normalised here, and a near-zero
// total keeps the identity so the vertex doesn't collapse to the origin. Billboards drop the
// model's rotation, and its scale too without KEEP_SCALE. u_view still turns them in the shadow
// pass, where only the final projection differs. The inverse transpose keeps normals perpendicular
// under uneven scaling.
inline constexpr const char* VERTEX_GLSL = R"GLSL(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_bones;
layout(location = 5) in vec4 a_weights;
layout(location = 8) in vec4 a_model0;
layout(location = 9) in vec4 a_model1;
layout(location = 10) in vec4 a_model2;
layout(location = 11) in vec4 a_model3;
layout(location = 12) in vec4 a_inst_color;
layout(location = 14) in vec4 a_inst_quad;  // x, y offset, then x, y size of a flat mesh (a sprite's quad)
layout(location = 15) in vec4 a_inst_uv;    // uv origin, then uv size
#ifdef SKINNED
layout(location = 13) in float a_palette;  // index of this instance's palette, -1: unposed
// Every skinned instance's palette, u_palette_bones matrices each, one texel per column, in rows
// of 2048 texels (a matrix never straddles two rows).
uniform highp sampler2D u_bone_palettes;
uniform int u_palette_bones;
mat4 bone_matrix(int palette, int bone) {
    // Bones past the palette stay at rest.
    if (bone >= u_palette_bones) return mat4(1.0);
    int texel = (palette * u_palette_bones + bone) * 4;
    ivec2 at = ivec2(texel % 2048, texel / 2048);
    return mat4(texelFetch(u_bone_palettes, at, 0), texelFetch(u_bone_palettes, at + ivec2(1, 0), 0),
                texelFetch(u_bone_palettes, at + ivec2(2, 0), 0), texelFetch(u_bone_palettes, at + ivec2(3, 0), 0));
}
#endif
#ifdef SHADOW_PASS
uniform mat4 u_shadow_vp;
#endif
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_inst_color;
out vec3 v_local;

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    Vertex v = Vertex(a_position, a_normal, a_uv, a_color);
    v.position.xy = v.position.xy * a_inst_quad.zw + a_inst_quad.xy;
    v.uv = a_inst_uv.xy + v.uv * a_inst_uv.zw;
#ifdef SKINNED
    int palette = int(floor(a_palette + 0.5));
    float total = a_weights.x + a_weights.y + a_weights.z + a_weights.w;
    mat4 skin = mat4(1.0);
    if (palette >= 0 && total >= 0.0001)
        skin = bone_matrix(palette, int(a_bones.x)) * a_weights.x + bone_matrix(palette, int(a_bones.y)) * a_weights.y +
               bone_matrix(palette, int(a_bones.z)) * a_weights.z + bone_matrix(palette, int(a_bones.w)) * a_weights.w;
    v.position = (skin * vec4(v.position, 1.0)).xyz;
    v.normal = mat3(skin) * v.normal;
#endif
#ifdef USER_VERTEX
    vertex_material(v);
#endif
#ifdef BILLBOARD
    mat3 cam = transpose(mat3(u_view));
    vec3 scale = vec3(1.0);
#ifdef KEEP_SCALE
    scale = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
#endif
    vec3 world = model[3].xyz + cam * (v.position * scale);
    vec3 normal = cam[2];
#else
    vec3 world = (model * vec4(v.position, 1.0)).xyz;
    vec3 normal = transpose(inverse(mat3(model))) * v.normal;
#endif
    v_world = world;
    v_normal = normal;
    v_uv = v.uv * u_uv_scale.xy + u_uv_offset.xy;
    v_color = v.color;
    v_inst_color = a_inst_color;
    v_local = v.position;
#ifdef SHADOW_PASS
    gl_Position = u_shadow_vp * vec4(world, 1.0);
#else
    gl_Position = u_proj * u_view * vec4(world, 1.0);
#endif
}
)GLSL";

// The array sizes match MAX_SUNS and MAX_POINT_LIGHTS, and the light loops run up to the counts,
// so u_sun_count must not exceed 2 nor u_point_count 8. u_sun_dir points the way the light travels
// and must have unit length, as lighting negates it without normalising. u_shadow_matrix must give
// plain clip coordinates, because sun_shadow() does the mapping to 0..1 itself. The shadow sampler
// needs a texture with depth comparison switched on.
inline constexpr const char* FRAGMENT_HEAD_GLSL = R"GLSL(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_inst_color;
in vec3 v_local;
layout(location = 0) out vec4 frag_color;

uniform int u_sun_count;
uniform vec3 u_sun_dir[2];
uniform vec3 u_sun_color[2];
uniform int u_point_count;
uniform vec3 u_point_pos[8];
uniform vec3 u_point_color[8];
uniform float u_point_range[8];
uniform vec3 u_ambient;
uniform bool u_fog_on;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform bool u_additive;
uniform bool u_tonemap;
uniform float u_exposure;
uniform float u_white;
uniform bool u_double_sided;
uniform int u_shadow_sun;  // index into u_sun_*, or -1
uniform highp sampler2DShadow u_shadow_map;
uniform mat4 u_shadow_matrix;
uniform float u_shadow_texel;  // metres per texel
uniform float u_shadow_bias;   // in shadow depth units
uniform float u_shadow_step;   // one texel in texture coordinates
uniform float u_shadow_distance;
uniform bool u_receive_shadow;
)GLSL";

// The material() of the built-in surface; custom shader code takes this piece's place and must
// define the same function. Triplanar weights are fourth powers of the normal, made to sum to 1:
// (0.6, 0.8, 0) gives about 0.24 and 0.76. Only albedo is mapped that way. A channel uniform picks
// by dot product, so (0, 1, 0, 0) reads green. cotangent_frame() derives tangents from
// screen-space derivatives, so meshes need not supply any; where the uvs don't vary its scale is
// 0, leaving just the normal's axis.
inline constexpr const char* SURFACE_MATERIAL_GLSL = R"GLSL(
uniform vec4 u_albedo;
uniform sampler2D u_albedo_tex;
uniform float u_metallic;
uniform float u_roughness;
uniform float u_specular;
uniform sampler2D u_metallic_tex;
uniform vec4 u_metallic_channel;
uniform sampler2D u_roughness_tex;
uniform vec4 u_roughness_channel;
uniform sampler2D u_normal_tex;
uniform float u_normal_scale;
uniform vec3 u_emission;

vec4 albedo_sample(vec2 uv) {
#ifdef TRIPLANAR
    vec3 w = pow(abs(normalize(v_normal)), vec3(4.0));
    w /= (w.x + w.y + w.z);
    vec3 p = v_world * u_uv_scale + u_uv_offset;
    return texture(u_albedo_tex, p.zy) * w.x + texture(u_albedo_tex, p.xz) * w.y + texture(u_albedo_tex, p.xy) * w.z;
#else
    return texture(u_albedo_tex, uv);
#endif
}

mat3 cotangent_frame(vec3 n, vec3 p, vec2 uv) {
    vec3 dp1 = dFdx(p), dp2 = dFdy(p);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float m = max(dot(t, t), dot(b, b));
    float inv = m > 0.0 ? inversesqrt(m) : 0.0;
    return mat3(t * inv, b * inv, n);
}

void material(inout Surface s) {
    vec4 c = u_albedo;
#ifdef VERTEX_COLOR
    c *= s.color;
#endif
#ifdef ALBEDO_TEXTURE
    c *= albedo_sample(s.uv);
#endif
    s.albedo = c.rgb;
    s.alpha = c.a;
    s.metallic = u_metallic;
    s.roughness = u_roughness;
    s.specular = u_specular;
#ifdef METALLIC_TEXTURE
    s.metallic *= dot(texture(u_metallic_tex, s.uv), u_metallic_channel);
#endif
#ifdef ROUGHNESS_TEXTURE
    s.roughness *= dot(texture(u_roughness_tex, s.uv), u_roughness_channel);
#endif
#ifdef NORMAL_MAP
    vec3 t = texture(u_normal_tex, s.uv).xyz * 2.0 - 1.0;
    t.xy *= u_normal_scale;
    s.normal = normalize(cotangent_frame(s.normal, s.world_position, s.uv) * t);
#endif
    s.emission = u_emission;
}
)GLSL";

// Points outside the shadow map count as lit. With a shadow distance of 100 the shadow fades
// between 85 and 100. Roughness 0.5 gives shininess 64 and highlight scale 0.72; roughness 1 gives
// no highlight. A point light at half its range keeps 0.25 of its strength. Additive surfaces fog
// towards black, since adding the fog colour would brighten what lies behind. Dividing by the
// curve at u_white maps that level to 1. The shadow variant never calls material(), so a
// transparent surface casts a solid shadow.
inline constexpr const char* FRAGMENT_MAIN_GLSL = R"GLSL(
vec3 filmic_curve(vec3 x) {
    const float A = 0.22, B = 0.30, C = 0.10, D = 0.20, E = 0.01, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

// 0 in shadow, 1 lit; a 3x3 filtered look-up, pushed off the surface along its normal so it does
// not shadow itself, fading out towards the covered distance.
float sun_shadow(vec3 world, vec3 n) {
    vec4 c = u_shadow_matrix * vec4(world + n * u_shadow_texel * 1.5, 1.0);
    vec3 p = c.xyz / c.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_shadow_map, vec3(p.xy + vec2(float(x), float(y)) * u_shadow_step, p.z - u_shadow_bias));
    float fade = smoothstep(u_shadow_distance * 0.85, u_shadow_distance, length(world - u_camera_pos));
    return mix(sum / 9.0, 1.0, fade);
}

vec3 light_surface(Surface s) {
    vec3 n = normalize(s.normal);
    float shadow = (u_shadow_sun >= 0 && u_receive_shadow) ? sun_shadow(s.world_position, n) : 1.0;
    vec3 v = normalize(u_camera_pos - s.world_position);
    vec3 diffuse = s.albedo * (1.0 - s.metallic);
    vec3 spec_color = mix(vec3(0.08 * s.specular), s.albedo, s.metallic);
    float gloss = clamp(1.0 - s.roughness, 0.0, 1.0);
    float shininess = exp2(10.0 * gloss + 1.0);
    float spec_scale = gloss * gloss * (shininess + 8.0) / 25.0;
    vec3 total = u_ambient * s.albedo;
    for (int i = 0; i < u_sun_count; ++i) {
        vec3 l = -u_sun_dir[i];
        float nl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float sp = pow(max(dot(n, h), 0.0), shininess) * spec_scale * nl;
        total += u_sun_color[i] * (diffuse * nl + spec_color * sp) * (i == u_shadow_sun ? shadow : 1.0);
    }
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_pos[i] - s.world_position;
        float dist = length(d);
        float att = max(1.0 - dist / max(u_point_range[i], 0.001), 0.0);
        att *= att;
        vec3 l = d / max(dist, 0.0001);
        float nl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float sp = pow(max(dot(n, h), 0.0), shininess) * spec_scale * nl;
        total += u_point_color[i] * att * (diffuse * nl + spec_color * sp);
    }
    return total;
}

#ifdef SHADOW_PASS
void main() { frag_color = vec4(1.0); }
#else
void main() {
    Surface s;
    s.albedo = vec3(1.0);
    s.alpha = 1.0;
    s.emission = vec3(0.0);
    vec3 n = normalize(v_normal);
    if (u_double_sided && !gl_FrontFacing) n = -n;
    s.normal = n;
    s.roughness = 1.0;
    s.metallic = 0.0;
    s.specular = 0.5;
#ifdef UNSHADED
    s.unshaded = true;
#else
    s.unshaded = false;
#endif
    s.uv = v_uv;
    s.color = v_color;
    s.world_position = v_world;
    s.local_position = v_local;
    material(s);
    s.albedo *= v_inst_color.rgb;
    s.alpha *= v_inst_color.a;
    vec3 color = s.unshaded ? s.albedo : light_surface(s);
    color += s.emission;
    if (u_fog_on) {
        float f = 1.0 - exp(-u_fog_density * length(v_world - u_camera_pos));
        color = mix(color, u_additive ? vec3(0.0) : u_fog_color, clamp(f, 0.0, 1.0));
    }
    if (u_tonemap) color = filmic_curve(color * u_exposure) / filmic_curve(vec3(max(u_white, 1.0)));
    frag_color = vec4(clamp(color, 0.0, 1.0), clamp(s.alpha, 0.0, 1.0));
}
#endif
)GLSL";

}  // namespace eng::shader_source
