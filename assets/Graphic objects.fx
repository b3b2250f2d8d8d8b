// Graphic objects.fx: the lighting of Merivo's 3D views.
//
// One directional light shines along LightDirection (the camera's view),
// dimmed with the distance from the camera point by the three attenuation
// factors; the material's ambient, diffuse and specular colours take the
// scene's light intensities; highlights follow the camera point. The texture
// of stage 0 modulates the lit colour and gives the alpha where one is bound.
// Lighting is per pixel.

@parameter float4 MaterialAmbient
@parameter float4 MaterialDiffuse
@parameter float4 MaterialSpecular
@parameter float MaterialSpecularPower
@parameter float3 LightDirection
@parameter float4 AmbientLighting
@parameter float4 DiffuseLighting
@parameter float4 SpecularLighting
@parameter float LightingAttenuation0
@parameter float LightingAttenuation1
@parameter float LightingAttenuation2
@parameter float3 CameraPoint
@parameter float4x4 World
@parameter float4x4 View
@parameter float4x4 Projection

@technique StandardLighting
@pass Lit
@vertex
out vec3 WorldPosition;
out vec3 WorldNormal;
out vec2 TexCoord;

void main() {
  vec4 world = World * vec4(VertexPosition, 1.0);
  WorldPosition = world.xyz;
  // Frame placements are rotations: their matrix turns normals too.
  WorldNormal = mat3(World) * VertexNormal;
  TexCoord = VertexTexCoord;
  gl_Position = DeviceClipPosition(Projection * (View * world));
}

@fragment
in vec3 WorldPosition;
in vec3 WorldNormal;
in vec2 TexCoord;
out vec4 FragColour;

void main() {
  vec3 normal = normalize(WorldNormal);
  vec3 toLight = -normalize(LightDirection);
  float distance = length(CameraPoint - WorldPosition);
  float attenuation = 1.0 / max(LightingAttenuation0 + LightingAttenuation1 * distance +
                                LightingAttenuation2 * distance * distance, 1e-6);
  float lambert = max(dot(normal, toLight), 0.0);
  float highlight = 0.0;
  if (lambert > 0.0) {
    vec3 toViewer = normalize(CameraPoint - WorldPosition);
    highlight = pow(max(dot(normal, normalize(toViewer + toLight)), 0.0), MaterialSpecularPower);
  }
  vec3 lit = MaterialAmbient.rgb * AmbientLighting.rgb +
             attenuation * lambert * MaterialDiffuse.rgb * DiffuseLighting.rgb;
  vec4 texel = DeviceSampleTexture0(TexCoord);
  vec3 colour = clamp(lit, 0.0, 1.0) * texel.rgb +
                attenuation * highlight * MaterialSpecular.rgb * SpecularLighting.rgb;
  FragColour = vec4(clamp(colour, 0.0, 1.0), texel.a);
}
