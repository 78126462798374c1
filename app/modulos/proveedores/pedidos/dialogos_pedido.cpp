/*
 * Builds the small order dialogs as coroutines: each looks for a host window, fills a
 * DialogoTarjeta, opens it and suspends until it closes. The answer travels as a std::any given to
 * cerrarCon, and the coroutine turns it back into a typed optional. An empty any, as "Cancelar"
 * sends, becomes nullopt, and so does having no window. When a save function is supplied it is
 * registered before opening, with the same type that the accept handler puts in the any.
 */
#include "modulos/proveedores/pedidos/dialogos_pedido.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

QLabel* tituloDialogoPedido(const QString& texto) {
    return textoDePedido(texto, RolTexto::tituloGrande, "tituloDialogoPedido");
}

// The button is created without a parent; the layout it is later added to gives it one. Both names
// are read as Latin-1, so they should stay plain ASCII.
QPushButton* botonDialogoPedido(const QString& texto, const char* nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

// Los botones al pie: "Cancelar" cierra sin valor y el otro corre `aceptar`.
QPushButton* pieDialogoPedido(DialogoTarjeta* d, const QString& aceptar, std::function<void()> alAceptar) {
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* cancelar = botonDialogoPedido(QStringLiteral("Cancelar"), "cancelarDialogoPedido", "texto");
    // The braces make an empty std::any, which no any_cast in the callers matches, so cancelling
    // ends in nullopt and not in an empty text.
    QObject::connect(cancelar, &QPushButton::clicked, d, [d] { d->cerrarCon({}); });
    auto* ok = botonDialogoPedido(aceptar, "aceptarDialogoPedido", "lleno");
    // With d as the context object the connection ends with the dialog, so the handler cannot run
    // on fields that went away with it.
    QObject::connect(ok, &QPushButton::clicked, d, std::move(alAceptar));
    fila->addWidget(cancelar);
    fila->addWidget(ok);
    d->columna()->addLayout(fila);
    return ok;
}

} // namespace

QLabel* textoDePedido(const QString& texto, RolTexto rol, const char* nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    l->setWordWrap(true);
    return l;
}

// The options come by value because the coroutine frame must own them: it goes on after the
// caller's expression has ended.
QCoro::Task<std::optional<QString>> pedirTextoPedido(OpcionesTextoPedido op, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 380);
    d->setObjectName(op.nombre.isEmpty() ? QStringLiteral("dialogoTextoPedido") : op.nombre);
    d->columna()->addWidget(tituloDialogoPedido(op.titulo));
    AppTextfieldRedondeado::Opciones campo;
    campo.nombre = QStringLiteral("campoDialogoPedido");
    campo.etiqueta = op.etiqueta;
    // With no hint of its own the field repeats the label as its hint.
    campo.pista = op.pista.isEmpty() ? op.etiqueta : op.pista;
    campo.autofocus = true;
    // ImhNone means the caller asked for nothing, so the field keeps its own default input hints.
    if (op.teclado != Qt::ImhNone) campo.teclado = op.teclado;
    auto* f = new AppTextfieldRedondeado(campo);
    f->setTexto(op.texto);
    d->columna()->addWidget(f);
    // The template type has to match what aceptar stores below, here a QString. op.guardar is
    // moved from, so it is not to be used after this line.
    if (op.guardar) d->guardarAntesDeCerrar(guardadoQueLee<QString>(std::move(op.guardar)));
    auto aceptar = [d, f] { d->cerrarCon(std::any(f->texto())); };
    QObject::connect(f->lineaEdicion(), &QLineEdit::returnPressed, d, aceptar);
    pieDialogoPedido(d, op.aceptar, aceptar);
    f->lineaEdicion()->setFocus();
    // A preset text starts selected, so typing replaces it at once.
    f->lineaEdicion()->selectAll();
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null instead of throwing when r is empty or holds another
    // type. An accepted blank field is still a QString, so it returns "" and not nullopt.
    if (const QString* t = std::any_cast<QString>(&r)) co_return *t;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> pedirTituloNuevoPedido(GuardarTextoPedido guardar, QWidget* contexto) {
    OpcionesTextoPedido op;
    op.titulo = QStringLiteral("Nuevo pedido");
    op.etiqueta = QStringLiteral(u"Título (opcional)");
    op.pista = QStringLiteral("Ej. Surtido semanal");
    op.aceptar = QStringLiteral("Crear");
    op.nombre = QStringLiteral("dialogoNuevoPedido");
    op.guardar = std::move(guardar);
    auto tarea = pedirTextoPedido(op, contexto);
    co_return co_await std::move(tarea);
}

QCoro::Task<std::optional<std::pair<QString, QString>>> pedirEncabezadoPedido(QString titulo, QString notas,
                                                                              GuardarEncabezadoPedido guardar,
                                                                              QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoEncabezadoPedido"));
    d->columna()->addWidget(tituloDialogoPedido(QStringLiteral("Datos del pedido")));
    AppTextfieldRedondeado::Opciones t;
    t.nombre = QStringLiteral("tituloPedido");
    t.etiqueta = QStringLiteral(u"Título");
    t.pista = QStringLiteral(u"Título");
    auto* campoTitulo = new AppTextfieldRedondeado(t);
    campoTitulo->setTexto(titulo);
    AppTextfieldRedondeado::Opciones n;
    n.nombre = QStringLiteral("notasPedido");
    n.etiqueta = QStringLiteral("Notas");
    n.pista = QStringLiteral("Notas");
    n.lineasMinimas = 3;
    n.lineasMaximas = 3;
    auto* campoNotas = new AppTextfieldRedondeado(n);
    campoNotas->setTexto(notas);
    d->columna()->addWidget(campoTitulo);
    d->columna()->addWidget(campoNotas);
    if (guardar) d->guardarAntesDeCerrar(guardadoQueLee<std::pair<QString, QString>>(std::move(guardar)));
    auto aceptar = [d, campoTitulo, campoNotas] {
        d->cerrarCon(std::any(std::pair<QString, QString>(campoTitulo->texto(), campoNotas->texto())));
    };
    // Only the title accepts with Enter; the notes field has three lines and no such connection,
    // so from there the way to accept is the button.
    QObject::connect(campoTitulo->lineaEdicion(), &QLineEdit::returnPressed, d, aceptar);
    pieDialogoPedido(d, QStringLiteral("Guardar"), aceptar);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* v = std::any_cast<std::pair<QString, QString>>(&r)) co_return *v;
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> elegirProveedorPedido(QList<Proveedor> proveedores, qint64 actual,
                                                         QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("hojaMoverProveedor"));
    d->columna()->addWidget(tituloDialogoPedido(QStringLiteral("Mover a proveedor")));
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMaximumHeight(400);
    auto* lista = new QWidget;
    auto* col = new QVBoxLayout(lista);
    col->setContentsMargins(0, 0, 0, 0);
    // The outer lambda captures by reference and is called only before the co_await. The inner one
    // runs later, on a click, so it copies d and id.
    auto opcion = [&](const QString& nombre, qint64 id) {
        auto* r = new QRadioButton(nombre);
        r->setObjectName(QStringLiteral("proveedor-") + QString::number(id));
        // If actual is neither a listed id nor 0, no option starts checked.
        r->setChecked(id == actual);
        // clicked is used and not toggled because setChecked above would emit toggled. It also
        // fires on the option already chosen, so pressing it closes with the same id.
        QObject::connect(r, &QRadioButton::clicked, d, [d, id] { d->cerrarCon(std::any(id)); });
        col->addWidget(r);
    };
    for (const Proveedor& p : proveedores)
        if (p.idProveedor) opcion(p.nombreProveedor, *p.idProveedor);
    // 0 stands for no supplier, so it must not be a real supplier's id. Suppliers without an id
    // were skipped above, as they could not be told apart in the answer.
    opcion(QStringLiteral("Sin proveedor"), 0);
    area->setWidget(lista);
    d->columna()->addWidget(area);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The cast needs the exact type: an any holding a plain int would not match qint64 and would
    // look like a dismissal.
    if (const qint64* id = std::any_cast<qint64>(&r)) co_return *id;
    co_return std::nullopt;
}

} // namespace nuvra
