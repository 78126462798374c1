/*
 * Reads the department list from the service and runs the writes that change it. Create, rename,
 * hide and delete each build a request and pass it to escribir_, which reports the outcome and, on
 * success, reloads through cargarDepartamentos; no write edits the list in place. Create and
 * rename first ask for a name, through the dialog here or the pedirNombre hook, then trim it,
 * reject a blank one and uppercase it. The same load also runs at start, on a filter change and as
 * a step registered with the company service until onClose removes it.
 */
#include "modulos/articulos/departamentos/departamentos_controller.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "services/api_departamento_service.h"
#include "services/empresa_contexto_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenDepartamentos = QStringLiteral("DepartamentosController");
const QString kNombreObligatorioDepto = QStringLiteral("nombreDepartamento es obligatorio");

// La tarjeta del nombre de un departamento. Solo el botón de confirmar da el texto: Enter no
// envía, y "Cancelar", Esc o un toque fuera no dan nada.
class DialogoNombreDepartamento : public DialogoTarjeta {
public:
    DialogoNombreDepartamento(QWidget* ventana, const QString& titulo, const QString& textoInicial,
                              const QString& textoConfirmar)
        : DialogoTarjeta(ventana, 400) {
        setObjectName(QStringLiteral("dialogoNombreDepartamento"));
        quitarBotonPredeterminado();
        setAccessibleName(titulo);
        auto* encabezado = new QLabel(titulo, tarjeta());
        encabezado->setObjectName(QStringLiteral("tituloNombreDepartamento"));
        encabezado->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        encabezado->setWordWrap(true);
        columna()->addWidget(encabezado);
        auto* etiqueta = new QLabel(QStringLiteral("Nombre"), tarjeta());
        etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
        columna()->addWidget(etiqueta);
        auto* campo = new QLineEdit(textoInicial, tarjeta());
        campo->setObjectName(QStringLiteral("nombreDepartamento"));
        campo->setPlaceholderText(QStringLiteral("Ej. ELECTRÓNICA"));
        etiqueta->setBuddy(campo);
        columna()->addWidget(campo);
        auto* fila = new QHBoxLayout;
        fila->addStretch();
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
        cancelar->setObjectName(QStringLiteral("cancelarNombreDepartamento"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        // Push buttons inside a QDialog are auto-default in Qt, so Enter in the field could press
        // one of them; both buttons turn that off.
        cancelar->setAutoDefault(false);
        auto* confirmar = new QPushButton(textoConfirmar, tarjeta());
        confirmar->setObjectName(QStringLiteral("confirmarNombreDepartamento"));
        confirmar->setProperty("tipo", QStringLiteral("lleno"));
        confirmar->setAutoDefault(false);
        fila->addWidget(cancelar);
        fila->addWidget(confirmar);
        columna()->addLayout(fila);
        // An empty std::any stands for a cancel, while confirming wraps the text even when it is
        // blank. That lets the caller tell a blank name, which gets a validation notice, from a
        // closed dialog, which gets none.
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
        connect(confirmar, &QPushButton::clicked, this,
                [this, campo] { cerrarCon(std::any(campo->text())); });
        // The focus request waits for the event loop, after the constructor has finished. With
        // campo as the context object, Qt drops the call if the field is destroyed first.
        QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
    }
};

// Gives nullopt both when there is no window to host the dialog and when it closes without a text,
// so callers treat the two alike. The strings come by value because the coroutine is suspended
// while the dialog is open and must own what it uses.
QCoro::Task<std::optional<QString>> mostrarDialogoNombreDepartamento(QString titulo, QString textoInicial,
                                                                     QString textoConfirmar,
                                                                     QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoNombreDepartamento(ventana, titulo, textoInicial, textoConfirmar);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null on an empty result instead of throwing, so a cancel
    // falls through to nullopt.
    if (const auto* texto = std::any_cast<QString>(&r)) co_return *texto;
    co_return std::nullopt;
}

// La escritura sin el departamento que contesta: la lista se vuelve a leer entera.
QCoro::Task<> sinDepartamento(QCoro::Task<Departamento> peticion) {
    // Turns a request that yields a department into one that yields nothing, the type escribir_
    // takes. An exception from the request passes through this await to whoever awaits the
    // wrapper.
    co_await std::move(peticion);
}

} // namespace

DepartamentosController::DepartamentosController()
    : api_(buscar<ApiDepartamentoService>()) {}

void DepartamentosController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<DepartamentosController> yo(this);
        // The company service keeps this lambda after onInit returns, so it holds a weak pointer.
        // The cerrado() test also covers a controller that is closed but not yet destroyed.
        empresa->ponerPaso(PasoEmpresa::departamentos, [yo](qint64) -> QCoro::Task<> {
            if (yo && !yo->cerrado()) co_await yo->cargarDepartamentos();
        });
    }
    lanzar(cargarDepartamentos(), kOrigenDepartamentos);
}

void DepartamentosController::onClose() {
    // Looked up again rather than remembered, since the service may not be registered at this
    // point.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::departamentos);
    Controlador::onClose();
}

bool DepartamentosController::estaOculto(const Departamento& d) {
    // Lower and upper case both count: "s" and "S" mean hidden, and any other value, the empty one
    // included, means visible.
    return d.eliminado.toUpper() == u"S";
}

QCoro::Task<> DepartamentosController::cargarDepartamentos() {
    cargando = true;
    auto lectura = api_.obtenerDepartamentos(mostrarOcultos.value());
    // intentar hands back a result to test instead of letting the failure escape, so cargando goes
    // back to false on both paths and a failed load leaves the previous list in place.
    auto lista = co_await intentar(lectura);
    if (!lista) {
        avisarFallo(lista, {.siNo = QStringLiteral("No se pudo cargar departamentos"),
                            .texto = TextoDeFallo::tecnico});
    } else {
        departamentos = std::move(*lista);
    }
    cargando = false;
}

void DepartamentosController::cambiarFiltroOcultos(bool valor) {
    // Must be set before the load starts, because cargarDepartamentos reads mostrarOcultos when it
    // builds its request.
    mostrarOcultos = valor;
    lanzar(cargarDepartamentos(), kOrigenDepartamentos);
}

QCoro::Task<std::optional<QString>>
DepartamentosController::pedirNombre_(QString titulo, QString textoInicial, QString textoConfirmar) {
    // When the hook is set it replaces the dialog completely, and contextoDialogos is not
    // consulted. Without it, a missing contextoDialogos passes a null context.
    if (pedirNombre) {
        auto tarea = pedirNombre(titulo, textoInicial, textoConfirmar);
        co_return co_await std::move(tarea);
    }
    auto tarea2 = mostrarDialogoNombreDepartamento(titulo, textoInicial, textoConfirmar,
                                                   contextoDialogos ? contextoDialogos() : nullptr);
    co_return co_await std::move(tarea2);
}

QCoro::Task<> DepartamentosController::abrirDialogoCrear() {
    auto dialogo = pedirNombre_(QStringLiteral("Nuevo departamento"), QString(), QStringLiteral("Guardar"));
    const std::optional<QString> texto = co_await std::move(dialogo);
    // Only a cancel stops here. A confirmed blank text goes on and is rejected with a notice by
    // crearDepartamentoDesdeTexto.
    if (!texto) co_return;
    auto tarea = crearDepartamentoDesdeTexto(*texto);
    co_await std::move(tarea);
}

QCoro::Task<> DepartamentosController::crearDepartamentoDesdeTexto(QString texto) {
    const QString nombre = texto.trimmed();
    if (nombre.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Validación"), kNombreObligatorioDepto);
        co_return;
    }
    // No await lies between this test and raising the flag, so two quick clicks on the same thread
    // cannot both get past it. The flag object lives as long as the coroutine, which covers the
    // write and the reload after it.
    if (guardando.value()) co_return;
    BanderaOcupado ocupado(guardando);
    Departamento d;
    d.nombreDepartamento = nombre.toUpper();
    d.eliminado = QStringLiteral("N");
    // For the text " ropa " at 1000 ms the key is "departamento-ROPA-1000". The same name sent at
    // a different millisecond gets a different key.
    const QString clave = QStringLiteral("departamento-") + nombre.toUpper() + u'-' +
                          QString::number(Reloj::actual().ahoraMs());
    auto alta = sinDepartamento(api_.crearDepartamento(d, clave));
    auto escritura = escribir_(std::move(alta), QStringLiteral("Departamento creado"),
                               QStringLiteral("No se pudo crear departamento"));
    co_await std::move(escritura);
}

QCoro::Task<> DepartamentosController::abrirDialogoEditar(Departamento departamento) {
    auto dialogo = pedirNombre_(QStringLiteral("Editar departamento"), departamento.nombreDepartamento,
                                QStringLiteral("Actualizar"));
    const std::optional<QString> texto = co_await std::move(dialogo);
    // The id is optional in the model, so it is checked before being dereferenced; without one,
    // the confirmed text is not sent.
    if (!texto || !departamento.idDepartamento) co_return;
    auto tarea = actualizarDepartamento(*departamento.idDepartamento, *texto);
    co_await std::move(tarea);
}

QCoro::Task<> DepartamentosController::actualizarDepartamento(qint64 idDepartamento, QString texto) {
    const QString nombre = texto.trimmed();
    if (nombre.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Validación"), kNombreObligatorioDepto);
        co_return;
    }
    BanderaOcupado ocupado(guardando);
    Departamento d;
    d.idDepartamento = idDepartamento;
    d.nombreDepartamento = nombre.toUpper();
    d.eliminado = QStringLiteral("N");
    auto cambio = sinDepartamento(api_.actualizarDepartamento(idDepartamento, d));
    auto escritura = escribir_(std::move(cambio), QStringLiteral("Departamento actualizado"),
                               QStringLiteral("No se pudo actualizar departamento"));
    co_await std::move(escritura);
}

// Takes the request by value so that the coroutine owns it while suspended. A failed write shows
// falla and returns before the reload, leaving the list as it was. A reload that fails after a
// good write shows its own notice, following "Listo".
QCoro::Task<> DepartamentosController::escribir_(QCoro::Task<> peticion, QString listo, QString falla) {
    auto hecho = co_await intentar(peticion);
    if (!hecho) {
        avisarFallo(hecho, {.siNo = falla, .texto = TextoDeFallo::tecnico});
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("Listo"), listo);
    co_await cargarDepartamentos();
}

QCoro::Task<> DepartamentosController::ocultarDepartamento(qint64 idDepartamento) {
    auto peticion = sinDepartamento(api_.ocultarDepartamento(idDepartamento));
    auto escritura = escribir_(std::move(peticion), QStringLiteral("Departamento ocultado"),
                               QStringLiteral("No se pudo ocultar departamento"));
    co_await std::move(escritura);
}

QCoro::Task<> DepartamentosController::eliminarDepartamentoPermanente(qint64 idDepartamento) {
    // This request already yields nothing, so it goes to escribir_ without the sinDepartamento
    // wrapper that the other writes need.
    auto peticion = api_.eliminarDepartamentoPermanente(idDepartamento);
    auto escritura = escribir_(std::move(peticion), QStringLiteral("Departamento eliminado"),
                               QStringLiteral("No se pudo eliminar departamento"));
    co_await std::move(escritura);
}

} // namespace nuvra
