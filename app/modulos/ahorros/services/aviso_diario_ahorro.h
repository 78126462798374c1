#pragma once

#include "marco/controlador.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

class AppCapacidades;
class NotificadorLocal;

// El título y el cuerpo de un aviso del día.
struct TextoAvisoDiario {
    QString titulo;
    QString cuerpo;
};

// Lo que distingue a los dos avisos del día (ahorros y deudas).
struct ConfigAvisoDiario {
    int primeraRevisionMs = 0;
    int periodoMs = 300000;
    int horaMinima = 8;
    // ¿Puede el usuario ver el módulo?
    std::function<bool(const AppCapacidades&)> permitido;
    // ¿Está registrado el cliente del servidor que lee el resumen?
    std::function<bool()> clienteRegistrado;
    // Lee el resumen y elige el aviso de hoy; nada si no hay qué avisar. La marca del día
    // se escribe entre la lectura y la elección: por eso son dos pasos.
    std::function<QCoro::Task<std::function<std::optional<TextoAvisoDiario>()>>(qint64 idUsuario,
                                                                                QString hoy)>
        leer;
    QString prefijoMarca;
    qint64 baseId = 0;
    QString canal;
    QString payload;
    QString prefijoFallo;
    QString prefijoFalloNativo;
};

// Revisa una vez al día, desde las 08:00 y por usuario y empresa, qué toca hoy y lo avisa
// con un aviso en pantalla y una notificación local. Revisa poco después de arrancar, cada
// cinco minutos y al volver al primer plano.
class AvisoDiarioAhorro : public Servicio {
    Q_OBJECT
public:
    AvisoDiarioAhorro(ConfigAvisoDiario config, std::shared_ptr<NotificadorLocal> notificador);
    ~AvisoDiarioAhorro() override;

    void iniciar();
    QCoro::Task<> revisarAhora();
    // El programa vuelve al primer plano.
    void alVolverAlFrente();

    // La marca del día: prefijo, ".", usuario, "." y empresa.
    QString claveMarca(qint64 idUsuario, qint64 idEmpresa) const;
    // La base más la empresa módulo 10000, nunca negativa.
    qint64 idNotificacion(qint64 idEmpresa) const;
    static QString fechaLocal(const QDateTime& momento);

    QTimer* timerInicial() const { return inicial_; }
    QTimer* timerPeriodico() const { return periodico_; }
    bool revisando() const { return revisando_; }

protected:
    void onClose() override;

private:
    // Lo que se revisa una vez al día: la marca del día, la lectura y el aviso.
    QCoro::Task<> revisarHoy_(QDateTime momento);
    QCoro::Task<> mostrar_(TextoAvisoDiario aviso, qint64 id);
    QCoro::Task<> mostrarNativo_(TextoAvisoDiario aviso, qint64 id);
    QCoro::Task<> initNativo_();

    ConfigAvisoDiario config_;
    std::shared_ptr<NotificadorLocal> notificador_;
    bool nativoListo_ = false;
    bool revisando_ = false;
    QTimer* inicial_ = nullptr;
    QTimer* periodico_ = nullptr;
    QMetaObject::Connection ciclo_;
};

} // namespace nuvra
