// Switching a game element on and off, plain or with a parameter.
// C++ cannot give a class and a class template one name, so the
// parameterised form is IActivateOf<T>.
#pragma once

class IActivate {
 public:
  virtual ~IActivate() = default;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
};

template <class T>
class IActivateOf : public virtual IActivate {
 public:
  virtual void Activate(T parameter) = 0;
  virtual void Deactivate(T parameter) = 0;
  using IActivate::Activate;
  using IActivate::Deactivate;
};
