#pragma once

#include "marco/controlador.h"
#include "models/licencia.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiLicenciaService;

// El inventario de licencias con sus filtros, los atajos ("libres", "por vencer", "vencidas")
// y sus cuentas. Las cargas no se forman en fila: cuando se empalman, solo la más nueva pone
// su respuesta.
class ListarLicenciasController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        // La galería de pantallas arma el controlador con datos de muestra, sin cargar.
        bool cargarAlIniciar = true;
    };

    ListarLicenciasController();
    explicit ListarLicenciasController(Opciones opciones);
    ~ListarLicenciasController() override;

    void onInit() override;
    void onClose() override;

    QProperty<QList<Licencia>> licencias;
    QProperty<bool> cargando{false};
    // El texto de búsqueda; escribir no recarga.
    QProperty<QString> busqueda;
    QProperty<QString> filtroTipo;
    QProperty<QString> filtroEstado{QStringLiteral("DISPONIBLE")};
    QProperty<QString> filtroUsada;
    QProperty<QString> filtroVencimiento;
    QProperty<LicenciaAlertas> alertas;
    QProperty<qint64> totalLibres{0};

    QCoro::Task<> cargar();
    QCoro::Task<> cargarContadores();

    // "libres", "por_vencer", "vencidas" o "".
    QString presetRapido() const;
    void aplicarRapidoLibres();
    void aplicarRapidoPorVencer();
    void aplicarRapidoVencidas();
    void aplicarFiltros();
    void limpiarFiltros();

    // Lo que eligen los chips; cada cambio recarga la lista, no las cuentas.
    void cambiarTipo(const QString& tipo);
    void cambiarEstado(const QString& estado);
    void cambiarUsada(const QString& usada);
    void cambiarVencimiento(const QString& vencimiento);

    QCoro::Task<> ocultar(Licencia licencia);
    QCoro::Task<> reactivar(Licencia licencia);
    QCoro::Task<> descartar(Licencia licencia);
    QCoro::Task<> eliminarPermanente(Licencia licencia);
    QCoro::Task<> irAEditar(Licencia licencia);
    QCoro::Task<> irAAgregar();
    QCoro::Task<> compartir(Licencia licencia);

    // Las líneas con dato, unidas por "\n" y sin salto al final.
    static QString textoParaCompartir(const Licencia& licencia);

    // Se leen en cada uso: los permisos pueden cambiar con la sesión.
    static bool puedeCrear();
    static bool puedeEditar();

    // Abre el formulario y termina cuando se cierra; las pruebas lo cambian.
    std::function<QCoro::Task<QVariant>(QVariant argumentos)> abrirFormulario;
    // Pregunta antes de ocultar o borrar: solo el botón de confirmar da verdadero.
    std::function<QCoro::Task<bool>(QString titulo, QString mensaje, QString boton, bool botonError)>
        confirmar;

private:
    void aplicarRapido_(const QString& estado, const QString& usada, const QString& vencimiento);
    QCoro::Task<> accion_(Licencia licencia, int cual);

    ApiLicenciaService& api_;
    Opciones opciones_;
    quint64 cargaVigente_ = 0;
    int cargasEnCurso_ = 0;
};

} // namespace nuvra
