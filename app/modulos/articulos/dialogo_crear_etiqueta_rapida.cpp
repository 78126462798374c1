#include "modulos/articulos/dialogo_crear_etiqueta_rapida.h"

#include "core/ui/app_modal_pantalla_completa.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

struct CamposNombreRapido {
    QPointer<QLineEdit> nombre;
    QPointer<QCheckBox> varias;
};

QLineEdit* campoNombreRapido(QVBoxLayout* columna, QWidget* w, const QString& etiqueta, const QString& pista,
                       CapitalizacionTexto capitalizacion) {
    auto* texto = new QLabel(etiqueta, w);
    texto->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    columna->addWidget(texto);
    auto* e = new QLineEdit(w);
    e->setObjectName(QStringLiteral("nombreCreacionRapida"));
    e->setPlaceholderText(pista);
    e->setInputMethodHints(capitalizacion == CapitalizacionTexto::caracteres ? Qt::ImhUppercaseOnly
                                                                              : Qt::ImhNone);
    columna->addWidget(e);
    QTimer::singleShot(0, e, [e] { e->setFocus(); });
    return e;
}

// La página común: un campo (y el interruptor si se pide), "Cancelar" y el botón que crea.
// Con el nombre en blanco el botón no cierra.
template <class T>
QCoro::Task<std::optional<T>> paginaNombreRapido(QString titulo, QString etiqueta, QString pista,
                                           CapitalizacionTexto capitalizacion, QString textoCrear,
                                           bool conInterruptor, QWidget* context,
                                           std::function<T(const QString&, bool)> resultado) {
    auto campos = std::make_shared<CamposNombreRapido>();
    ConstructorContenidoModal contenido = [=](PaginaModal&) -> QWidget* {
        auto* w = new QWidget;
        auto* columna = new QVBoxLayout(w);
        campos->nombre = campoNombreRapido(columna, w, etiqueta, pista, capitalizacion);
        if (conInterruptor) {
            auto* v = new QCheckBox(QStringLiteral(u"¿Se pueden seleccionar varias?"), w);
            v->setObjectName(QStringLiteral("variasPorGrupo"));
            v->setChecked(true);
            columna->addWidget(v);
            auto* sub = new QLabel(QStringLiteral("Apagado: solo una por grupo o subgrupo (ej. una marca). "
                                                  "Encendido: varias a la vez en el mismo grupo."),
                                   w);
            sub->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
            sub->setWordWrap(true);
            columna->addWidget(sub);
            campos->varias = v;
        }
        columna->addStretch(1);
        return w;
    };
    ConstructorAccionesModal acciones = [=](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("cancelarCreacionRapida"));
        cancelar->setAutoDefault(false);
        auto* crear = new QPushButton(textoCrear);
        crear->setObjectName(QStringLiteral("crearCreacionRapida"));
        crear->setProperty("tipo", QStringLiteral("lleno"));
        // Enter no envía: solo el botón.
        crear->setAutoDefault(false);
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(crear, &QPushButton::clicked, crear, [p, campos, resultado] {
            if (!p || !campos->nombre) return;
            const QString nombre = campos->nombre->text().trimmed();
            if (nombre.isEmpty()) return;
            p->cerrarCon(std::any(resultado(nombre, !campos->varias || campos->varias->isChecked())));
        });
        return {cancelar, crear};
    };
    auto tarea = AppModalPantallaCompleta::mostrarConAcciones<T>(acciones, contenido, titulo, context);
    co_return co_await std::move(tarea);
}

} // namespace

QCoro::Task<std::optional<QString>> mostrarDialogoNombreRapido(QString etiqueta, QString pista, QString titulo,
                                                               CapitalizacionTexto capitalizacion,
                                                               QWidget* context) {
    auto tarea = paginaNombreRapido<QString>(titulo, etiqueta, pista, capitalizacion, QStringLiteral("Crear"),
                                             false, context, [](const QString& n, bool) { return n; });
    const auto r = co_await std::move(tarea);
    if (!r || r->trimmed().isEmpty()) co_return std::nullopt;
    co_return r->trimmed();
}

QCoro::Task<std::optional<QString>> mostrarDialogoCrearEtiquetaRapida(QString nombreGrupo, QWidget* context) {
    auto tarea = paginaNombreRapido<QString>(QStringLiteral("Nueva etiqueta en ") + nombreGrupo,
                                             QStringLiteral("Nombre"), QStringLiteral("Ej. Hikvision"),
                                             CapitalizacionTexto::oraciones, QStringLiteral("Agregar"), false,
                                             context, [](const QString& n, bool) { return n; });
    const auto r = co_await std::move(tarea);
    if (!r || r->trimmed().isEmpty()) co_return std::nullopt;
    co_return r->trimmed();
}

QCoro::Task<std::optional<ResultadoGrupoEtiquetaRapida>> mostrarDialogoCrearGrupoEtiquetaRapida(QWidget* context) {
    auto tarea = paginaNombreRapido<ResultadoGrupoEtiquetaRapida>(
        QStringLiteral("Nuevo grupo de etiquetas"), QStringLiteral("Nombre del grupo"),
        QStringLiteral("Ej. Color, Material, Marca"), CapitalizacionTexto::oraciones, QStringLiteral("Crear"),
        true, context, [](const QString& n, bool varias) {
            return ResultadoGrupoEtiquetaRapida{n, varias};
        });
    co_return co_await std::move(tarea);
}

} // namespace nuvra
