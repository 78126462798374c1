/*
 * Asks for a new password for one user in a dialog and hands the answer back through a coroutine.
 * The buttons close the dialog with a std::any that either holds the typed text or is empty, and
 * the code after the wait turns that into an optional.
 */
#include "modulos/usuarios/dialogo_clave_usuario.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

QCoro::Task<std::optional<QString>> pedirClaveNuevaUsuario(QString login, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // With no window to lay the dialog over, the caller gets the same answer as on cancel.
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 380);
    d->setObjectName(QStringLiteral("dialogoRestablecerClave"));
    auto* titulo = new QLabel(QStringLiteral("Restablecer clave de ") + login);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setProperty("estiloTexto", nombreRolTexto(RolTexto::titularPequeno));
    titulo->setWordWrap(true);
    titulo->setTextFormat(Qt::PlainText);
    d->columna()->addWidget(titulo);

    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("nuevaClave");
    op.etiqueta = QStringLiteral("Nueva clave");
    op.oculto = true;
    op.autofocus = true;
    op.autocorregir = false;
    op.ayuda = QStringLiteral("Mínimo 8 caracteres");
    auto* campo = new AppTextfieldRedondeado(op);
    d->columna()->addWidget(campo);

    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    cancelar->setAutoDefault(false);
    auto* guardar = new QPushButton(QStringLiteral("Guardar"));
    guardar->setObjectName(QStringLiteral("guardar"));
    guardar->setProperty("tipo", QStringLiteral("lleno"));
    guardar->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(guardar);
    d->columna()->addLayout(pie);

    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        // An empty std::any holds no QString, so the cast at the end yields null and the caller
        // gets nullopt.
        if (dp) dp->cerrarCon({});
    });
    QObject::connect(guardar, &QPushButton::clicked, d, [dp, campo] {
        // An empty field still counts as an answer: the caller receives an optional holding an
        // empty string and has to check the length itself.
        if (dp) dp->cerrarCon(campo->texto());
    });

    auto espera = DialogoKit::abrirYEsperar(d);
    const std::any r = co_await std::move(espera);
    // The pointer form of any_cast returns null instead of throwing when the type does not match.
    if (const auto* clave = std::any_cast<QString>(&r)) co_return *clave;
    co_return std::nullopt;
}

} // namespace nuvra
