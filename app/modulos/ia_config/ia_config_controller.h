#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/config_ia.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo editable de un proveedor en la pantalla. Los dos textos (modelo y llave nueva) son suyos
// y se van con él: al cambiar la lista y al cerrar el controlador.
struct ProveedorIaEdicion {
    explicit ProveedorIaEdicion(ConfigIaProveedor p);

    ConfigIaProveedor proveedor;
    bool activo = false;
    bool borrarLlave = false;
    bool mostrarLlave = false;
    bool probando = false;
    bool cargandoCuota = false;
    std::optional<ResultadoPruebaIa> resultadoPrueba;
    std::optional<CuotaProveedorIa> cuota;
    TextoEditable modeloCtrl;
    TextoEditable llaveCtrl;

    // `modelo`, si no `modeloPorDefecto`, si no el recomendado, si no "".
    static QString modeloInicial(const ConfigIaProveedor& p);
};

using ProveedoresIa = QList<std::shared_ptr<ProveedorIaEdicion>>;

// Los proveedores de IA de la empresa activa: encender, ordenar, modelo, llaves, prueba y
// cuotas gratuitas. Las llaves tecleadas solo viven en sus textos y solo viajan al guardar
// o probar, nunca a la consola ni al equipo.
class IaConfigController : public Controlador {
    Q_OBJECT
public:
    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{true};
    QProperty<bool> guardando{false};
    QProperty<bool> cargandoCuotas{false};
    QProperty<QString> mensaje;
    QProperty<bool> cifradoDisponible{false};
    QProperty<bool> ocrLocalActivo{true};
    QProperty<bool> ocrLocalDisponible{false};
    QProperty<int> timeoutSegundos{25};
    QProperty<ProveedoresIa> proveedores;
    // Sube con cada cambio dentro de un proveedor (prueba, cuota, orden).
    QProperty<int> version{0};

    QCoro::Task<> cargar();
    QCoro::Task<> guardar();
    QCoro::Task<> probar(std::shared_ptr<ProveedorIaEdicion> p);
    QCoro::Task<> consultarCuotaDe(std::shared_ptr<ProveedorIaEdicion> p);
    QCoro::Task<> consultarCuotas(bool silenciarErrorEnMensaje = false);
    void refrescar();
    // `nuevo` cuenta los huecos entre tarjetas antes de sacar la movida: 0 arriba de la
    // primera, n debajo de la última.
    void moverProveedor(int viejo, int nuevo);
    QList<ConfigIaProveedorCambio> armarCambiosParaGuardar(bool cifrado) const;

    // Segundos de un límite en milisegundos: al más cercano (medios hacia afuera), de 5 a 90.
    static int segundosDe(int timeoutMs);

private:
    void aplicar_(const ConfigIa& c);
    // Lo que dice el servidor con las llaves tecleadas tapadas: un proveedor que rechaza la
    // petición puede repetirla en su error.
    QString sinLlaves_(QString texto) const;
};

} // namespace nuvra
