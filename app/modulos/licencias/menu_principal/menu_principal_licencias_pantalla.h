#pragma once

#include <QWidget>

namespace nuvra {

// "Licencias": "Ver licencias" y, con el permiso de crear, "Agregar licencia". Los permisos
// se leen cada vez que se arma.
class MenuPrincipalLicenciasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MenuPrincipalLicenciasPantalla(QWidget* parent = nullptr);
};

} // namespace nuvra
