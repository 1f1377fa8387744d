/*
 * Holds a body's settings and, while it is out of the simulation, its velocities. A set group_
 * means the PhysicsSystem has the body: velocity reads, velocity writes and forces then go to
 * system_, and otherwise they work on the fields here. The setters for mass, gravity, drag and the
 * like store the new value first and then call BodyChanged, which is handed just the body and no
 * value.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"

namespace vk {

Rigidbody::~Rigidbody() {
    // A world freed without its steps (a kill) skips OnDisable.
    if (group_ && system_) system_->RemoveRigidbody(*this);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Property("mass", &Rigidbody::GetMass, &Rigidbody::SetMass);
    t.Property("useGravity", &Rigidbody::GetUseGravity, &Rigidbody::SetUseGravity);
    t.Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic);
    t.Property("drag", &Rigidbody::GetDrag, &Rigidbody::SetDrag);
    t.Property("angularDrag", &Rigidbody::GetAngularDrag, &Rigidbody::SetAngularDrag);
    t.Property("freezeRotation", &Rigidbody::GetFreezeRotation, &Rigidbody::SetFreezeRotation);
    t.Property("velocity", &Rigidbody::GetVelocity, &Rigidbody::SetVelocity);
    t.Property("angularVelocity", &Rigidbody::GetAngularVelocity, &Rigidbody::SetAngularVelocity);
    // Given a getter alone, since sleep is a state that the simulation reports; WakeUp is the way
    // to change it.
    t.Property("isSleeping", &Rigidbody::IsSleeping);
    t.Method("WakeUp", &Rigidbody::WakeUp);
}

void Rigidbody::OnEnable() {
    // The lookup makes the system on the world's first use of it, and the pointer is kept for the
    // later calls.
    system_ = &GetWorld().GetSystem<PhysicsSystem>();
    system_->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (group_ && system_) system_->RemoveRigidbody(*this);
}

void Rigidbody::SetMass(float mass) {
    // AddForce divides by the mass, so it has to stay above zero: 0, -5 and NaN all fail the
    // comparison and become 1e-7.
    mass = mass > 1e-7f ? mass : 1e-7f;
    if (mass_ == mass) return;
    mass_ = mass;
    if (group_) system_->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    if (group_) system_->BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // The world's body goes first, handing its velocity back; a body made
    // kinematic then keeps none.
    if (group_) system_->BodyChanged(*this);
    if (kinematic) velocity_ = angularVelocity_ = {};
}

void Rigidbody::SetDrag(float drag) {
    // Clamping comes before the equality test, so -1 on a body whose drag is already 0 returns
    // early and leaves the simulation alone.
    drag = drag > 0 ? drag : 0;
    if (drag_ == drag) return;
    drag_ = drag;
    if (group_) system_->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    drag = drag > 0 ? drag : 0;
    if (angularDrag_ == drag) return;
    angularDrag_ = drag;
    if (group_) system_->BodyChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    if (freezeRotation_ == freeze) return;
    freezeRotation_ = freeze;
    if (group_) system_->BodyChanged(*this);
}

Vec3 Rigidbody::GetVelocity() const {
    return group_ ? system_->GetVelocity(*this, false) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (group_)
        system_->SetVelocity(*this, velocity, false);
    else if (!isKinematic_)
        velocity_ = velocity;
}

Vec3 Rigidbody::GetAngularVelocity() const {
    return group_ ? system_->GetVelocity(*this, true) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (group_)
        system_->SetVelocity(*this, radiansPerSecond, true);
    else if (!isKinematic_)
        angularVelocity_ = radiansPerSecond;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic_) return;
    if (group_) {
        system_->AddForce(*this, force, mode);
        return;
    }
    // Not in the world yet: what acts at once still counts.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    // Mass plays no part here: 10 along x on a mass of 2 adds 10, where Impulse adds 5. Other
    // modes leave the velocity as it was.
    if (mode == ForceMode::VelocityChange) velocity_ += force;
}

bool Rigidbody::IsSleeping() const {
    // A body outside the simulation reports false, as if awake.
    return group_ && system_->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    if (group_) system_->WakeUp(*this);
}

}  // namespace vk
