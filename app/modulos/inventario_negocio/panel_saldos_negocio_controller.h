#pragma once

#include "marco/controlador.h"
#include "marco/json/json.h"

#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiReinversionService;

// Las cinco cifras del negocio que calcula el servidor: solo se leen y se formatean.
class PanelSaldosNegocioController : public Controlador {
    Q_OBJECT
public:
    PanelSaldosNegocioController();

    void onInit() override;
    void onReady() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<QString> error;
    QProperty<std::optional<Json>> panel;

    QCoro::Task<> cargar();

    double monto(const char* clave) const;
    // "unidadesInventario".
    qint64 entero() const;

private:
    ApiReinversionService& api_;
};

} // namespace nuvra
