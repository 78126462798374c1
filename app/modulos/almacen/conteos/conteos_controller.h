#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "models/almacen_models.h"
#include "models/departamento.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiAlmacenService;

// Lo que se eligió en el diálogo de un conteo nuevo.
struct EleccionConteoNuevo {
    std::optional<qint64> idDepartamento;
    QString observaciones;
};

// Los conteos físicos de la empresa y la apertura de uno nuevo, de todo el almacén o de un
// departamento.
class ConteosController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        // La galería arma el controlador con datos de muestra, sin cargar.
        bool cargarAlIniciar = true;
    };

    ConteosController();
    explicit ConteosController(Opciones opciones);
    ~ConteosController() override;

    void onInit() override;
    void onClose() override;

    QProperty<QList<ConteoResumen>> conteos;
    QProperty<bool> cargando{false};
    // Desde que se confirma el diálogo hasta que se sale del detalle del conteo nuevo.
    QProperty<bool> creando{false};
    QProperty<QList<Departamento>> departamentos;

    QCoro::Task<> cargar();
    QCoro::Task<> nuevoConteo(QWidget* context);
    QCoro::Task<> abrir(qint64 idConteo);
    void regresar();

    // El diálogo del conteo nuevo y la ruta del detalle; las pruebas los cambian.
    std::function<QCoro::Task<std::optional<EleccionConteoNuevo>>(QWidget*, QList<Departamento>)> preguntar;
    std::function<QCoro::Task<>(qint64)> abrirDetalle;

private:
    QCoro::Task<> cargarDepartamentos_();

    ApiAlmacenService& api_;
    // Las claves de las altas cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda clavesAlta_;
    Opciones opciones_;
    quint64 carga_ = 0;
};

// "Conteo #12 · Todo el almacén".
QString tituloTarjetaConteo(const ConteoResumen& conteo);
// Los renglones de texto de la tarjeta de un conteo, en orden: fecha y quién, las cuentas y,
// cuando tocan, el cierre y el aviso de un conteo sin artículos.
QStringList lineasTarjetaConteo(const ConteoResumen& conteo);

// El diálogo "Nuevo conteo físico": nada si se cancela o se toca fuera.
QCoro::Task<std::optional<EleccionConteoNuevo>> preguntarConteoNuevo(QWidget* context,
                                                                     QList<Departamento> departamentos);
class DialogoTarjeta;
DialogoTarjeta* crearDialogoConteoNuevo(QWidget* ventana, const QList<Departamento>& departamentos);

} // namespace nuvra
