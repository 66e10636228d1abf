#pragma once
// Base of the view models; adds nothing to the observable base.
#include "viewmodels/mvvm/ObservableObject.h"

namespace kv {

class ViewModelBase : public ObservableObject {
    Q_OBJECT
public:
    explicit ViewModelBase(QObject* parent = nullptr) : ObservableObject(parent) {}
};

} // namespace kv
