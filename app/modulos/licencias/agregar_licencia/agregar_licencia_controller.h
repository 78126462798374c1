#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/licencia.h"

#include <QDate>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiLicenciaService;

// Un asiento editable de una licencia compartida. Las notas viajan con él aunque el
// formulario no las muestre.
struct AsientoLicenciaDraft {
    std::optional<qint64> idLicenciaAsignacion;
    TextoEditable personaCtrl;
    TextoEditable equipoCtrl;
    TextoEditable usuarioCtrl;
    TextoEditable notasCtrl;

    // Los cuatro textos recortados, con su id y sin id de licencia.
    LicenciaAsignacion aModelo() const;
};

// Alta o edición de una licencia. Sin argumentos crea; con {"idLicencia": n} edita la n.
class AgregarLicenciaController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
        std::optional<QVariant> argumentos{};
        // La galería de pantallas arma el formulario sin ir al servidor.
        bool cargarAlIniciar = true;
    };

    enum class CampoFecha { compra, activacion, vencimiento };

    AgregarLicenciaController();
    explicit AgregarLicenciaController(Opciones opciones);
    ~AgregarLicenciaController() override;

    void onInit() override;

    std::optional<qint64> idLicencia;
    QProperty<bool> cargando{false};
    QProperty<bool> guardando{false};
    QProperty<QString> tipo{QStringLiteral("WINDOWS")};
    QProperty<bool> esCompartida{false};
    TextoEditable claveCtrl;
    TextoEditable nombreProductoCtrl;
    TextoEditable tipoOtroCtrl;
    TextoEditable usuarioCuentaCtrl;
    TextoEditable contrasenaCuentaCtrl;
    TextoEditable maxAsientosCtrl{QStringLiteral("5")};
    TextoEditable clienteCtrl;
    TextoEditable proveedorCtrl;
    TextoEditable proveedorWebCtrl;
    TextoEditable proveedorTelefonoCtrl;
    TextoEditable notasLicenciaCtrl;
    QProperty<std::optional<QDate>> fechaCompra;
    QProperty<std::optional<QDate>> fechaActivacion;
    QProperty<std::optional<QDate>> fechaVencimiento;
    TextoEditable asignacionPersonaCtrl;
    TextoEditable asignacionEquipoCtrl;
    TextoEditable asignacionUsuarioCtrl;
    QProperty<QList<std::shared_ptr<AsientoLicenciaDraft>>> asignaciones;

    bool editando() const { return idLicencia.has_value(); }

    QProperty<std::optional<QDate>>& fecha(CampoFecha campo);
    QCoro::Task<> elegirFecha(CampoFecha campo);
    void quitarFecha(CampoFecha campo);
    void agregarAsignacion();
    void quitarAsignacion(int indice);
    QCoro::Task<> guardar();

    // "yyyy-MM-dd", o "Sin fecha".
    static QString fmtFecha(const std::optional<QDate>& fecha);

    // El calendario y la salida tras guardar; las pruebas los cambian.
    std::function<QCoro::Task<std::optional<QDate>>(QDate inicial, QString ayuda)> pedirFecha;
    std::function<void()> abrirListaTrasGuardar;

private:
    QCoro::Task<> cargarExistente_(qint64 id);
    void leerArgumentos_(const QVariant& argumentos);
    qint64 maximoAsientos_() const;

    ApiLicenciaService& api_;
    Opciones opciones_;
    // Lo que se leyó al editar y el formulario no muestra: se devuelve tal cual.
    bool cargadaDescartada_ = false;
    std::optional<qint64> idClienteCargado_;
};

} // namespace nuvra
