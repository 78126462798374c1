#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QSystemTrayIcon;
class QTimer;

namespace nuvra {

// Notificaciones locales programadas del programa (avisos de la agenda y demás). En el
// escritorio salen por la bandeja del sistema mientras el programa está abierto; las
// pruebas ponen un doble.
class NotificadorLocal {
public:
    virtual ~NotificadorLocal() = default;

    // Deja lista la facilidad (zona horaria local y bandeja). False si no se puede.
    virtual QCoro::Task<bool> preparar() = 0;
    // Una notificación a la hora local dada, con el texto que se le da al tocarla.
    virtual QCoro::Task<> programar(qint64 id, QDateTime cuando, QString titulo, QString cuerpo,
                                    QString payload) = 0;
    virtual QCoro::Task<> cancelar(qint64 id) = 0;
    // Una notificación ya. Por omisión, la programada para este momento. El canal es el de
    // los teléfonos; la bandeja del escritorio no lo usa.
    virtual QCoro::Task<> mostrarAhora(qint64 id, QString titulo, QString cuerpo, QString payload,
                                       QString canal = {});

    // Lo que pasa al tocar una notificación: su texto va al enrutador de avisos.
    static void tocada(const QString& payload);

    static std::shared_ptr<NotificadorLocal> actual();
    // Con nullptr vuelve al del sistema.
    static void reemplazar(std::shared_ptr<NotificadorLocal> notificador);
};

class NotificadorBandejaSistema : public QObject, public NotificadorLocal {
    Q_OBJECT
public:
    NotificadorBandejaSistema();
    ~NotificadorBandejaSistema() override;

    QCoro::Task<bool> preparar() override;
    QCoro::Task<> programar(qint64 id, QDateTime cuando, QString titulo, QString cuerpo,
                            QString payload) override;
    QCoro::Task<> cancelar(qint64 id) override;

private:
    struct Programada {
        QDateTime cuando;
        QString titulo;
        QString cuerpo;
        QString payload;
        QTimer* reloj = nullptr;
    };
    void armar_(qint64 id);
    void disparar_(qint64 id);

    QPointer<QSystemTrayIcon> bandeja_;
    QHash<qint64, Programada> programadas_;
    QString payloadMostrado_;
};

} // namespace nuvra
