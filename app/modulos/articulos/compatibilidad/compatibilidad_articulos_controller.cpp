#include "modulos/articulos/compatibilidad/compatibilidad_articulos_controller.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_grupo_compatibilidad_service.h"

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

const QString kOrigenCompatibilidad = QStringLiteral("CompatibilidadArticulosController");

// El aviso de una escritura sobre los grupos; verdadero si salió (la lista se vuelve a leer).
template <class T> bool avisarEscritura(const Resultado<T>& escrito, const QString& hecho) {
    if (!escrito) {
        // Lo guardado en el equipo se dice con su mensaje; una petición fallida, con su texto
        // técnico; otra falla, con el suyo.
        avisarFallo(escrito, {.texto = TextoDeFallo::tecnico, .textoPropio = true});
        return false;
    }
    AppSnackbar::banner(QStringLiteral("Listo"), hecho);
    return true;
}

// La tarjeta del nombre de un grupo. Solo el botón de confirmar da el texto: Enter no envía.
class DialogoNombreGrupo : public DialogoTarjeta {
public:
    DialogoNombreGrupo(QWidget* ventana, const QString& titulo, const QString& textoInicial,
                       const QString& textoConfirmar)
        : DialogoTarjeta(ventana, 400) {
        setObjectName(QStringLiteral("dialogoNombreGrupoCompatibilidad"));
        setAccessibleName(titulo);
        auto* encabezado = new QLabel(titulo, tarjeta());
        encabezado->setObjectName(QStringLiteral("tituloNombreGrupoCompatibilidad"));
        encabezado->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
        encabezado->setWordWrap(true);
        columna()->addWidget(encabezado);
        auto* etiqueta = new QLabel(QStringLiteral("Nombre"), tarjeta());
        etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
        columna()->addWidget(etiqueta);
        campo_ = new QLineEdit(textoInicial, tarjeta());
        campo_->setObjectName(QStringLiteral("nombreGrupoCompatibilidad"));
        campo_->setPlaceholderText(QStringLiteral("Ej. ALMACENAMIENTO"));
        campo_->setValidator(new MayusculasTextInputFormatter(campo_));
        etiqueta->setBuddy(campo_);
        columna()->addWidget(campo_);
        auto* fila = new QHBoxLayout;
        fila->addStretch();
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
        cancelar->setObjectName(QStringLiteral("cancelarNombreGrupoCompatibilidad"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        cancelar->setAutoDefault(false);
        auto* confirmar = new QPushButton(textoConfirmar, tarjeta());
        confirmar->setObjectName(QStringLiteral("confirmarNombreGrupoCompatibilidad"));
        confirmar->setProperty("tipo", QStringLiteral("lleno"));
        confirmar->setAutoDefault(false);
        fila->addWidget(cancelar);
        fila->addWidget(confirmar);
        columna()->addLayout(fila);
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
        connect(confirmar, &QPushButton::clicked, this, [this] { cerrarCon(std::any(campo_->text())); });
        QTimer::singleShot(0, campo_, [c = campo_] { c->setFocus(); });
    }

private:
    QLineEdit* campo_ = nullptr;
};

} // namespace

void CompatibilidadArticulosController::onInit() {
    lanzar(cargarGrupos(), kOrigenCompatibilidad);
}

bool CompatibilidadArticulosController::estaOculto(const GrupoCompatibilidad& grupo) {
    return grupo.eliminado.toUpper() == u"S";
}

QString CompatibilidadArticulosController::nombreNormalizado(const QString& texto) {
    return texto.trimmed().toUpper();
}

QCoro::Task<> CompatibilidadArticulosController::cargarGrupos() {
    cargando = true;
    auto lectura = buscar<ApiGrupoCompatibilidadService>().obtener(mostrarOcultos.value());
    auto lista = co_await intentar(lectura);
    if (!lista) {
        avisarFallo(lista, {.siNo = QStringLiteral("No se pudieron cargar los grupos"),
                            .texto = TextoDeFallo::tecnico});
    } else {
        grupos = std::move(*lista);
    }
    cargando = false;
}

QCoro::Task<> CompatibilidadArticulosController::cambiarFiltroOcultos(bool valor) {
    mostrarOcultos = valor;
    co_await cargarGrupos();
}

QCoro::Task<std::optional<QString>> CompatibilidadArticulosController::pedirNombre_(QString titulo,
                                                                                    QString textoInicial,
                                                                                    QString textoConfirmar) {
    if (pedirNombre) {
        auto tarea = pedirNombre(titulo, textoInicial, textoConfirmar);
        co_return co_await std::move(tarea);
    }
    auto tarea2 = mostrarDialogoNombre(titulo, textoInicial, textoConfirmar,
                                       contextoDialogos ? contextoDialogos() : nullptr);
    co_return co_await std::move(tarea2);
}

QCoro::Task<> CompatibilidadArticulosController::abrirDialogoCrear() {
    auto dialogo =
        pedirNombre_(QStringLiteral("Nuevo grupo de compatibilidad"), QString(), QStringLiteral("Guardar"));
    const std::optional<QString> texto = co_await std::move(dialogo);
    if (!texto) co_return;
    auto tarea = crearDesdeTexto(*texto);
    co_await std::move(tarea);
}

QCoro::Task<> CompatibilidadArticulosController::crearDesdeTexto(QString texto) {
    const QString nombre = nombreNormalizado(texto);
    if (nombre.isEmpty() || guardando.value()) co_return;
    BanderaOcupado ocupado(guardando);
    auto alta = buscar<ApiGrupoCompatibilidadService>().crear(nombre);
    const auto creado = co_await intentar(alta);
    if (avisarEscritura(creado, QStringLiteral("Grupo de compatibilidad creado"))) co_await cargarGrupos();
}

QCoro::Task<> CompatibilidadArticulosController::abrirDialogoEditar(GrupoCompatibilidad grupo) {
    auto dialogo = pedirNombre_(QStringLiteral("Editar grupo de compatibilidad"),
                                grupo.nombreGrupoCompatibilidad, QStringLiteral("Actualizar"));
    const std::optional<QString> texto = co_await std::move(dialogo);
    if (!texto || !grupo.idGrupoCompatibilidad) co_return;
    auto tarea = actualizar(*grupo.idGrupoCompatibilidad, *texto);
    co_await std::move(tarea);
}

QCoro::Task<> CompatibilidadArticulosController::actualizar(qint64 idGrupoCompatibilidad, QString texto) {
    const QString nombre = nombreNormalizado(texto);
    if (nombre.isEmpty()) co_return;
    BanderaOcupado ocupado(guardando);
    auto cambio = buscar<ApiGrupoCompatibilidadService>().actualizar(idGrupoCompatibilidad, nombre);
    const auto cambiado = co_await intentar(cambio);
    if (avisarEscritura(cambiado, QStringLiteral("Grupo de compatibilidad actualizado")))
        co_await cargarGrupos();
}

QCoro::Task<> CompatibilidadArticulosController::ocultar(qint64 idGrupoCompatibilidad) {
    auto peticion = buscar<ApiGrupoCompatibilidadService>().ocultar(idGrupoCompatibilidad);
    const auto oculto = co_await intentar(peticion);
    if (avisarEscritura(oculto, QStringLiteral("Grupo de compatibilidad ocultado"))) co_await cargarGrupos();
}

QCoro::Task<> CompatibilidadArticulosController::eliminarPermanente(qint64 idGrupoCompatibilidad) {
    auto peticion = buscar<ApiGrupoCompatibilidadService>().eliminarPermanente(idGrupoCompatibilidad);
    const auto eliminado = co_await intentar(peticion);
    if (avisarEscritura(eliminado, QStringLiteral("Grupo de compatibilidad eliminado")))
        co_await cargarGrupos();
}

QCoro::Task<std::optional<QString>>
CompatibilidadArticulosController::mostrarDialogoNombre(QString titulo, QString textoInicial,
                                                        QString textoConfirmar, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(
        new DialogoNombreGrupo(ventana, titulo, textoInicial, textoConfirmar));
    if (const auto* texto = std::any_cast<QString>(&r)) co_return *texto;
    co_return std::nullopt;
}

} // namespace nuvra
