#pragma once

#include "core/settings/modo_tema.h"
#include "core/theme/proveedor_tema_sistema.h"

#include <QObject>
#include <memory>

namespace nuvra {

// Pone un modo de tema en el programa en marcha: estilo Fusion, paleta, fuente de la
// aplicación y una sola hoja de estilo generada del tema, así que toda ventana abierta se
// redibuja sin reiniciar. Con el modo "system" sigue al proveedor del sistema mientras
// el programa corre.
class AplicadorTema : public QObject {
    Q_OBJECT
public:
    // Sin proveedor usa el del escritorio. Conviene crearlo antes de que el programa ponga
    // cualquier paleta propia.
    explicit AplicadorTema(std::unique_ptr<ProveedorTemaSistema> proveedor = {}, QObject* padre = nullptr);
    ~AplicadorTema() override;

    void aplicar(ModoTema modo);

    ModoTema modo() const { return modo_; }
    // Si el tema en vigor es el oscuro.
    bool oscuro() const { return oscuro_; }
    ProveedorTemaSistema& proveedor() const { return *proveedor_; }

Q_SIGNALS:
    // El tema en vigor pasó de claro a oscuro o al revés (o se puso por primera vez).
    void temaCambiado();

private:
    void ponerTema(bool oscuro);

    std::unique_ptr<ProveedorTemaSistema> proveedor_;
    ModoTema modo_ = ModoTema::light;
    bool oscuro_ = false;
    bool aplicado_ = false;
};

} // namespace nuvra
